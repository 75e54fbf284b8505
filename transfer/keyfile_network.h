// One NetworkManager connection keyfile (.nmconnection): an ini-style file of
// [sections] with key=value lines, as GLib key files are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transfer/foreign_network.h"

// The Wi-Fi connection the file describes. Nothing, with `fault`, when the
// file is not a key file (a line that is neither a section, a setting nor a
// comment); a key file of another kind of connection comes back refused.
std::optional<ForeignNetwork> ReadKeyfileNetwork(std::string_view text, const std::string& source,
                                                 std::string& fault);

// True when the text opens with a [connection] section (after comments).
bool LooksLikeKeyfile(std::string_view text);
