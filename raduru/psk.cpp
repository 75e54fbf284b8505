/*
 * Turns a WPA key text into its 32-byte pairwise master key: 64 hex digits are parsed as the key
 * itself, and a passphrase goes through OpenSSL's PBKDF2-HMAC-SHA1 with the SSID as salt.
 */
#include "raduru/psk.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace raduru {
namespace {

constexpr size_t kHexKeyLength = 64;
constexpr int kPbkdf2Rounds = 4096;

bool IsHexKey(std::string_view text) {
  return text.size() == kHexKeyLength && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

uint8_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  return static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

}  // namespace

bool IsValidPskText(std::string_view text) {
  // Exactly 64 hex digits pass through IsHexKey although 64 is outside the passphrase range; 64
  // other characters fail.
  return (text.size() >= 8 && text.size() <= 63) || IsHexKey(text);
}

std::optional<PairwiseMasterKey> PairwiseMasterKeyFor(std::string_view text,
                                                      std::string_view ssid) {
  PairwiseMasterKey key{};
  // Hex is checked first, so a 64-digit text is never hashed; each byte takes two digits, "1f"
  // giving 1 * 16 + 15 = 31.
  if (IsHexKey(text)) {
    for (size_t i = 0; i < key.size(); ++i)
      key[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    return key;
  }
  if (!IsValidPskText(text)) return std::nullopt;
  // Any result other than 1 yields nothing rather than a partly derived key.
  if (PKCS5_PBKDF2_HMAC_SHA1(text.data(), static_cast<int>(text.size()),
                             reinterpret_cast<const unsigned char*>(ssid.data()),
                             static_cast<int>(ssid.size()), kPbkdf2Rounds,
                             static_cast<int>(key.size()), key.data()) != 1)
    return std::nullopt;
  return key;
}

}  // namespace raduru
