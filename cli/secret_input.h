// Reading keys, pre-shared keys and passwords: from a file named on the
// command line ("-" for standard input) or, on a terminal, from a prompt that
// does not echo. Never from the command line itself, where other users and
// the shell history would see them.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The file's lines without their line ends; a missing final line end is fine.
std::optional<std::vector<std::string>> ReadSecretLines(const std::string& file,
                                                        std::string* error);

// The first line of `file`, or, when `file` is empty, a line typed at the
// terminal after `prompt`. Fails when there is no file and no terminal.
std::optional<std::string> ReadSecret(const std::string& file, const std::string& prompt,
                                      std::string* error);

// A line typed at the terminal without echo; nothing when there is no terminal.
std::optional<std::string> PromptSecret(const std::string& prompt);
