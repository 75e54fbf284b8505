// Pre-shared keys of WPA and WPA2 networks: a passphrase turned into the
// pairwise master key with PBKDF2-SHA1 (passphrase, SSID, 4096 rounds), or
// the key itself written as 64 hex digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace raduru {

using PairwiseMasterKey = std::array<uint8_t, 32>;

// A passphrase of 8 to 63 characters, or exactly 64 hex digits.
bool IsValidPskText(std::string_view text);

// The key that `text` stands for on the network named `ssid`; nothing when
// the text is neither a passphrase nor a hex key.
std::optional<PairwiseMasterKey> PairwiseMasterKeyFor(std::string_view text, std::string_view ssid);

}  // namespace raduru
