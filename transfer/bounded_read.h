// Reading what a user hands to an import: a file named on the command line
// or chosen in a dialog, or standard input. Whatever it is, the read ends:
// a FIFO, a device or a socket named as a file is refused without waiting
// for a writer, and no read goes past its bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The regular file at `path`, when it holds at most `limit` bytes. Refused,
// with the reason in `error`: a symbolic link in its place, anything but a
// regular file, a larger file, a failed read.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           std::string& error);

// Standard input to its end, or with `firstLine` up to its first line break
// (which is dropped, as is a '\r' before it); refused once more than `limit`
// bytes come without that end.
std::optional<std::string> ReadStandardInput(size_t limit, bool firstLine, std::string& error);
