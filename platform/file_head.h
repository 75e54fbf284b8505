// The start of a small file (a /proc entry, a list the program keeps), read
// without streams and never past a bound.
#pragma once

#include <cstddef>
#include <string>

// At most `limit` bytes from the start of the file at `path`; empty when it
// cannot be opened or read.
std::string ReadFileHead(const std::string& path, size_t limit);
