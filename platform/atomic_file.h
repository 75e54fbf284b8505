// Replacing a small file so that a reader sees the old contents or the new,
// never half of them.
#pragma once

#include <string>
#include <string_view>

// Writes `text` to a private (0600) temporary file beside `path`, flushes it
// to disk and renames it over `path`. False, with `path` untouched, when any
// step fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view text);
