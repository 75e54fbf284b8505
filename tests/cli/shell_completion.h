// bash's completion of a profile name, driven as bash drives it: the
// completion file sourced in a non-interactive shell, COMP_WORDS and
// COMP_CWORD set, the function called; then each reply read back by the
// shell as a typed word is.
#pragma once

#include <string>
#include <vector>

struct ShellCompletion {
  std::vector<std::string> replies;
  std::vector<std::string> words;  // the replies as the shell reads them
};

// Completes `cur` after `wlan-cli [globals...] profiles show`, with `folder`
// (created) as the shell's current folder.
ShellCompletion CompleteProfileName(const std::string& folder, const std::string& cur,
                                    const std::vector<std::string>& globals = {});
