// Files the program keeps for this user alone, where another account or a
// file handed to the user could have planted something in their place: a
// symbolic link to another file, a pipe that blocks whoever opens it, a file
// of someone else's. Each call checks what it opened (not the name before
// opening it), never follows a link, never waits on a pipe and never changes
// the mode of a file it did not create.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// True when `path` is a folder (not a link to one) of this user's that no
// one else may enter or change; else false, with `fault` naming it and why.
bool IsPrivateFolder(const std::string& path, std::string& fault);

// The contents of the file at `path` when it is a regular file of this
// user's that no one else may read or write, of at most `limit` bytes;
// nothing, with `fault` naming it and why, otherwise.
std::optional<std::string> ReadPrivateFile(const std::string& path, size_t limit,
                                           std::string& fault);

// A descriptor to append to `path` (close-on-exec): a new file is created
// with mode 0600; an existing one must be a regular file of this user's that
// no one else may read or write. -1, with `fault` naming it and why, otherwise.
int OpenPrivateFileForAppend(const std::string& path, std::string& fault);
