/*
 * Supplies the WEP page's labels and field limits, infers format and sizes from a stored key set,
 * and generates keys from a passphrase. It also validates a key set before it is stored.
 * GeneratePassphraseKeys picks the 40-bit or 104-bit method, and RegeneratePassphraseKeys splits
 * or copies its result into the four keys. AcceptWepKeySet runs ValidateWepKeySet and changes the
 * set's passphrase and format flags only on success.
 */
#include "security/wep_keys.h"

#include <openssl/evp.h>

#include <cstdio>

#include "platform/bytes.h"
#include "platform/trace.h"

namespace {

// The common 64-bit WEP passphrase method: the passphrase folded into a
// 32-bit seed that drives a linear congruential generator.
std::string Generate40BitKeys(std::string_view passphrase) {
  uint32_t seed = 0;
  for (size_t i = 0; i < passphrase.size(); ++i) {
    // Byte i is XORed into byte position i % 4 of the seed, so with 6 characters the fifth and
    // sixth land again on positions 0 and 1.
    seed ^= static_cast<uint32_t>(static_cast<uint8_t>(passphrase[i])) << (8 * (i % 4));
  }
  std::array<uint8_t, 20> keys{};
  for (uint8_t& byte : keys) {
    seed = seed * 214013u + 2531011u;
    // Each of the 20 output bytes is bits 16 to 23 of the state after one step; UpperHex makes
    // them 40 digits, which RegeneratePassphraseKeys cuts into four 10-digit keys.
    byte = static_cast<uint8_t>((seed >> 16) & 0xFF);
  }
  return UpperHex(keys);
}

// The 128-bit method: MD5 of the passphrase repeated to 64 bytes, first 13
// digest bytes.
std::string Generate104BitKey(std::string_view passphrase) {
  uint8_t buffer[64];
  for (size_t j = 0; j < sizeof buffer; ++j) {
    // Repeats the passphrase cyclically; j % size needs a non-empty passphrase, which
    // GeneratePassphraseKeys ensures before calling.
    buffer[j] = static_cast<uint8_t>(passphrase[j % passphrase.size()]);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(buffer, sizeof buffer, digest, &digestLength, EVP_md5(), nullptr) != 1 ||
      digestLength < 13) {
    WLAN_TRACE("GeneratePassphraseKeys: MD5 unavailable\n");
    // With this empty result at 128 bits, RegeneratePassphraseKeys empties all four keys.
    return {};
  }
  return UpperHex(ByteSpan(digest, 13));
}

// Numbered from 1. Wide, because an index that names no key may be any
// 32-bit value and one more than the largest would overflow.
std::string WrongLengthMessage(int64_t keyIndex) {
  char message[64];
  std::snprintf(message, sizeof message, "\nLength of WEP Key%lld is incorrect.",
                static_cast<long long>(keyIndex) + 1);
  return message;
}

}  // namespace

std::string_view WepKeyFormatLabel(WepKeyFormat format) {
  switch (format) {
    case WepKeyFormat::Ascii:
      return "ASCII Mode (all keyboard characters)";
    case WepKeyFormat::Hex:
      return "HEX Mode (0-9, A-F, a-f)";
    case WepKeyFormat::Passphrase:
      return "Passphrase";
  }
  return {};
}

std::string_view WepKeySizeLabel(WepKeyFormat format, WepKeySize size) {
  const bool large = size == WepKeySize::Bits128;
  switch (format) {
    case WepKeyFormat::Ascii:
      return large ? "128 bits( 13 CHARs )" : "64 bits( 5 CHARs )";
    case WepKeyFormat::Hex:
      return large ? "128 bits( 26 digits )" : "64 bits( 10 digits )";
    case WepKeyFormat::Passphrase:
      return large ? "128 bits(1~63 CHARs)" : "64 bits(1~63 CHARs)";
  }
  return {};
}

size_t KeyFieldLimit(WepKeyFormat format, WepKeySize size) {
  const bool large = size == WepKeySize::Bits128;
  switch (format) {
    case WepKeyFormat::Ascii:
      return large ? 13 : 5;
    case WepKeyFormat::Hex:
      return large ? 26 : 10;
    case WepKeyFormat::Passphrase:
      return 128;
  }
  return 0;
}

WepKeySize InferKeySize(std::string_view key) {
  // 13 ASCII characters or 26 hex digits mean 128 bits; every other length, empty included, is
  // taken as 64.
  return key.size() == 13 || key.size() == 26 ? WepKeySize::Bits128 : WepKeySize::Bits64;
}

WepKeySize InferPassphraseKeySize(std::string_view defaultKey) {
  return defaultKey.size() == 26 ? WepKeySize::Bits128 : WepKeySize::Bits64;
}

const std::string* DefaultKeyOf(const WepKeySet& set) {
  // The index is signed and may hold any 32-bit value, so both ends are checked.
  if (set.DefaultKeyId < 0 || set.DefaultKeyId >= static_cast<int32_t>(set.Keys.size())) {
    return nullptr;
  }
  return &set.Keys[static_cast<size_t>(set.DefaultKeyId)];
}

WepKeyFormat InferKeyFormat(const WepKeySet& set) {
  if (set.IsUsePassphrase) return WepKeyFormat::Passphrase;
  const std::string* defaultKey = DefaultKeyOf(set);
  // An empty default key falls through to ASCII even when IsAlpha is 0.
  if (set.IsAlpha == 0 && defaultKey != nullptr && !defaultKey->empty()) return WepKeyFormat::Hex;
  return WepKeyFormat::Ascii;
}

bool IsHexKeyChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string GeneratePassphraseKeys(std::string_view passphrase, int bits) {
  if (passphrase.empty()) return {};
  if (bits == 40) return Generate40BitKeys(passphrase);
  if (bits == 104) return Generate104BitKey(passphrase);
  return {};
}

void RegeneratePassphraseKeys(std::string_view passphrase, WepKeySize size,
                              std::array<std::string, 4>& keys) {
  switch (size) {
    case WepKeySize::Bits128: {
      const std::string key = GeneratePassphraseKeys(passphrase, 104);
      keys.fill(key);
      return;
    }
    case WepKeySize::Bits64: {
      const std::string generated = GeneratePassphraseKeys(passphrase, 40);
      // A failed generation leaves the four keys as they were.
      if (generated.size() != 40) return;
      for (size_t i = 0; i < keys.size(); ++i) keys[i] = generated.substr(10 * i, 10);
      return;
    }
  }
}

WepKeyCheck ValidateWepKeySet(const WepKeySet& set, WepKeyFormat format, const WepKeySizes& sizes) {
  if (format == WepKeyFormat::Passphrase) {
    if (set.Passphrase.empty()) return {false, "Length of Passphrase is incorrect!"};
    return {true, {}};
  }
  bool defaultKeyValid = false;
  for (size_t i = 0; i < set.Keys.size(); ++i) {
    const bool isDefault = static_cast<int32_t>(i) == set.DefaultKeyId;
    const std::string& key = set.Keys[i];
    if (key.size() != KeyFieldLimit(format, sizes[i])) {
      // With the default at index 2 and key 1 holding 4 characters where 5 are needed, the loop
      // returns at i = 0 with the Key1 message; an empty non-default key is only skipped.
      if (isDefault || !key.empty()) return {false, WrongLengthMessage(static_cast<int64_t>(i))};
      continue;
    }
    if (isDefault) defaultKeyValid = true;
  }
  // Reached only when DefaultKeyId names none of the four keys, since a default key of wrong
  // length already returned above; an index of 9 gives the message for Key10.
  if (!defaultKeyValid) return {false, WrongLengthMessage(set.DefaultKeyId)};
  return {true, {}};
}

WepKeyCheck AcceptWepKeySet(WepKeySet& set, WepKeyFormat format, const WepKeySizes& sizes) {
  WepKeyCheck check = ValidateWepKeySet(set, format, sizes);
  if (!check.accepted) return check;
  if (format == WepKeyFormat::Passphrase) {
    set.IsUsePassphrase = 1;
    // Passphrase-generated keys are hex, so IsAlpha is 0 here as in HEX format.
    set.IsAlpha = 0;
  } else {
    set.IsUsePassphrase = 0;
    set.Passphrase.clear();
    set.IsAlpha = format == WepKeyFormat::Ascii ? 1 : 0;
  }
  return check;
}
