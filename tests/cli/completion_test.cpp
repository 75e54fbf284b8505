// The shell's completion of profile names: what it offers, and what the
// shell reads back from each offer, for names holding any bytes.
#include <algorithm>
#include <filesystem>

#include "tests/cli/shell_completion.h"
#include "tests/support/cli_runner.h"

namespace {

class CliCompletion : public CliTest {
 protected:
  ShellCompletion Complete(const std::string& cur) {
    return CompleteProfileName(Path("shell"), cur);
  }

  bool Planted() const {
    return std::filesystem::exists(home_.path() + "/shell/planted") ||
           std::filesystem::exists(home_.path() + "/planted");
  }
};

// Names as a network in the air or an imported file may carry them: each
// completes to one word that the shell reads back as exactly the stored
// bytes, and nothing in them runs, neither at Tab nor when the line is run.
TEST_F(CliCompletion, HostileNamesCompleteAsDataAndReadBackExactly) {
  const std::vector<std::string> names = {
      "Home Net",
      "$(touch planted)",
      "`touch planted`",
      "a'b\"c",
      "x;touch planted;#",
      "line\nbreak",
      "*",
      "[ab]?",
      "back\\slash\\n",
      "\x1b]0;title\x07",
      std::string("not\xff\xfeutf8"),
      "-dash",
      "tab\there",
      "${PATH}",
      "caf\xc3\xa9 \xe2\x80\xae",
  };
  for (const std::string& name : names)
    ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "Lobby"}).exitCode, 0)
        << testing::PrintToString(name);

  const ShellCompletion all = Complete("");
  EXPECT_FALSE(Planted());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> words = all.words;
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, expected);
  // Each reply is one word, and puts no control byte on the command line.
  ASSERT_EQ(all.replies.size(), names.size());
  for (const std::string& reply : all.replies)
    EXPECT_TRUE(std::none_of(reply.begin(), reply.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    })) << testing::PrintToString(reply);
}

// What was typed narrows the names, typed as it is or as an earlier
// completion quoted it; an option's dash is not taken for a name's start.
TEST_F(CliCompletion, TypedPrefixesSelectNames) {
  for (const std::string name : {"Home Net", "Home", "$(touch planted)", "Office"})
    ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "Lobby"}).exitCode, 0);
  struct Case {
    std::string cur;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Ho", {"Home", "Home Net"}},     {"Home\\ N", {"Home Net"}}, {"$(", {"$(touch planted)"}},
      {"\\$\\(", {"$(touch planted)"}}, {"Off", {"Office"}},        {"Nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cur);
    ShellCompletion completion = Complete(c.cur);
    std::sort(completion.words.begin(), completion.words.end());
    EXPECT_EQ(completion.words, c.words);
  }
  EXPECT_FALSE(Planted());
}

}  // namespace
