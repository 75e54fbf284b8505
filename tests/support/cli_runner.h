// Runs the built wlan-cli as a separate process, as a script would: in a
// session of its own (no terminal to prompt on), with the test's base folder.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "");
// The same, sending Ctrl+C's signal after `interruptAfterMs` (none: never)
// unless the run has ended by then.
CliRun RunCliInterrupted(const std::vector<std::string>& args, const std::string& input,
                         std::optional<int> interruptAfterMs);

// A file only its owner may read, as secrets are kept.
std::string WriteSecretFile(const std::string& folder, const std::string& name,
                            const std::string& content);

// A test with a base folder of its own, and secret files in it.
class CliTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return home_.path() + "/" + name; }
  // A new secret file holding `content`.
  std::string Secret(const std::string& content) {
    return WriteSecretFile(home_.path(), "secret" + std::to_string(++secrets_), content);
  }

  TempBaseFolder home_;
  int secrets_ = 0;
};
