// A notification area that records the shell calls and lets a test click
// the icon or restart the shell.
#pragma once

#include <string>
#include <vector>

#include "platform/shell_icon.h"

class RecordingShell : public ShellNotifyArea {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> messages;  // "title: text" of each message shown
  ShellIconRecord shown;
  bool present = false;
  bool acceptVersion3 = true;

  bool Add(const ShellIconRecord& record) override {
    calls.push_back("add " + std::to_string(record.icon));
    shown = record;
    present = true;
    return true;
  }
  bool Modify(const ShellIconRecord& record) override {
    calls.push_back("modify " + std::to_string(record.icon));
    shown = record;
    return present;
  }
  bool Delete() override {
    calls.push_back("delete");
    present = false;
    return true;
  }
  bool SetVersion(int version) override {
    calls.push_back("version " + std::to_string(version));
    return version != kShellVersion3 || acceptVersion3;
  }
  bool ShowMessage(const std::string& title, const std::string& text) override {
    messages.push_back(title + ": " + text);
    return present;
  }
  void Click(uint32_t mouseMessage) { listener()->OnShellNotify(mouseMessage); }
  void Restart() {
    present = false;
    listener()->OnShellRestarted();
  }
};
