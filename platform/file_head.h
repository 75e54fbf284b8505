// The start of a small file (a /proc entry, a list the program keeps), read
// without streams and never past a bound.
#pragma once

#include <cstddef>
#include <string>

// At most `limit` bytes from the start of the file at `path`; empty when it
// cannot be opened or read.
std::string ReadFileHead(const std::string& path, size_t limit);

// Appends what `fd` holds to `content` until its end or until `content`
// holds `limit` bytes, retrying interrupted reads. False when a read failed
// (errno says why).
bool ReadUpTo(int fd, size_t limit, std::string& content);
