// Where the running program lives and the name its settings are kept under.
#pragma once

#include <filesystem>
#include <string>

struct ProgramPaths {
  std::string applicationName;  // the executable's name without extension
  std::string programPath;      // the executable's full path
  std::string programFolder;    // its folder

  static ProgramPaths ForProgram(const std::string& programPath) {
    const std::filesystem::path path(programPath);
    return {path.stem().string(), programPath, path.parent_path().string()};
  }
};
