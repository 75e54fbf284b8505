// Replacing a small file so that a reader sees the old contents or the new,
// never half of them.
#pragma once

#include <string>
#include <string_view>

// Writes `text` to a private (0600) temporary file beside `path`, flushes it
// to disk and renames it over `path`. False, with `path` untouched, when any
// step fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view text);

// The same for a file whose writers all hold one lock while they write and
// whose contents need only outlive processes, not the machine: the temporary
// has a fixed name (`path` + ".new"), so a writer killed midway leaves one
// behind for the next writer to replace rather than one per kill, and nothing
// waits for the disk. Sets `fault` when it fails.
bool ReplaceLockedFileAtomically(const std::string& path, std::string_view text,
                                 std::string* fault);
