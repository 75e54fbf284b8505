// Runs the built wlan-cli as a separate process, as a script would: in a
// session of its own (no terminal to prompt on), with the test's base folder.
#pragma once

#include <string>
#include <vector>

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "");

// A file only its owner may read, as secrets are kept.
std::string WriteSecretFile(const std::string& folder, const std::string& name,
                            const std::string& content);
