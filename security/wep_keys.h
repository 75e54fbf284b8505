// WEP key material: the key formats and sizes offered to the user, key
// generation from a passphrase, and the checks a key set passes before it is
// stored in a profile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A key format is chosen once for all four keys (the selector's index).
enum class WepKeyFormat { Ascii = 0, Hex = 1, Passphrase = 2 };
// A key size is chosen per key (the size selector's index).
enum class WepKeySize { Bits64 = 0, Bits128 = 1 };

using WepKeySizes = std::array<WepKeySize, 4>;

// A profile's WEP material while it is edited.
struct WepKeySet {
  int32_t DefaultKeyId = 0;  // 0..3
  std::string Passphrase;    // at most 63 characters
  std::array<std::string, 4> Keys;
  uint32_t IsUsePassphrase = 0;
  uint32_t IsAlpha = 0;  // ASCII keys; 0 for hex and for passphrase-generated keys

  bool operator==(const WepKeySet&) const = default;
};

inline constexpr size_t kWepPassphraseMaxChars = 63;

std::string_view WepKeyFormatLabel(WepKeyFormat format);
std::string_view WepKeySizeLabel(WepKeyFormat format, WepKeySize size);

// The most characters a key field takes: the exact key length in ASCII and
// HEX format, and room for a generated key in passphrase format.
size_t KeyFieldLimit(WepKeyFormat format, WepKeySize size);

// Sizes and format inferred from stored keys when a key set is shown again.
WepKeySize InferKeySize(std::string_view key);
WepKeySize InferPassphraseKeySize(std::string_view defaultKey);
WepKeyFormat InferKeyFormat(const WepKeySet& set);

// The default key of the set, or null when the index is outside 0..3.
const std::string* DefaultKeyOf(const WepKeySet& set);

// 0-9, A-F, a-f, tested on bytes (no locale).
bool IsHexKeyChar(char c);

// Keys from a passphrase: 40 hex digits (four 5-byte keys) for 40 bits, 26
// hex digits for 104 bits, upper case. Empty for an empty passphrase or any
// other size.
std::string GeneratePassphraseKeys(std::string_view passphrase, int bits);

// Regenerates the four keys after the passphrase or the bit size changed:
// with 128 bits all four become the one generated key (so an empty passphrase
// empties them); with 64 bits they are replaced by the four 10-digit parts
// only when a full 40-digit text was generated.
void RegeneratePassphraseKeys(std::string_view passphrase, WepKeySize size,
                              std::array<std::string, 4>& keys);

struct WepKeyCheck {
  bool accepted = false;
  std::string message;  // shown to the user when not accepted
};

// In passphrase format the passphrase must not be empty; otherwise each key
// must have the length its size selection requires (an empty key that is not
// the default key passes) and the default key must be valid.
WepKeyCheck ValidateWepKeySet(const WepKeySet& set, WepKeyFormat format, const WepKeySizes& sizes);

// Validates and, on acceptance, sets the set's flags for the format (and
// empties the passphrase outside passphrase format).
WepKeyCheck AcceptWepKeySet(WepKeySet& set, WepKeyFormat format, const WepKeySizes& sizes);
