// SHA-256 of a byte string, for fingerprints that must not bring up the
// crypto library: its first use loads its configuration and providers (about
// 2 MB) in every process that starts the card, before any window shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 32> Sha256(std::string_view data);
