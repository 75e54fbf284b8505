// The network={...} blocks of a wpa_supplicant configuration file. Lines
// outside the blocks (the global settings) say nothing about a network and
// are passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "transfer/foreign_network.h"

// The most blocks one file may hold; the profile store holds far fewer.
inline constexpr size_t kMaxForeignNetworks = 256;

// Every block in file order; nothing, with `fault`, when the file's
// structure is broken (a block left open, a block inside a block, a line
// that is not a setting).
std::vector<ForeignNetwork> ReadWpaSupplicantNetworks(std::string_view text, std::string& fault);

// True when the text holds a network block, so an import can tell the
// format from the content.
bool LooksLikeWpaSupplicantConfig(std::string_view text);
