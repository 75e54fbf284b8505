// Log lines that describe a profile or a supplicant configuration. A secret
// field is named with a fixed mark in place of its value, so no line is ever
// formatted from a key, a passphrase or a password; fields that are zero or
// empty are left out.
#pragma once

#include <span>
#include <string>

#include "platform/bytes.h"
#include "raduru/profile_store_layout.h"

namespace raduru {

inline constexpr const char* kSecretMark = "********";

// "Name=value, ...": numbers as unsigned decimals, texts in double quotes.
std::string DescribeFields(std::span<const LoggedField> fields, ByteSpan record);

// The same for a WLAN_SUPPLICANT_CONFIG_SIZE-byte supplicant configuration.
std::string DescribeSupplicantConfig(ByteSpan record);

}  // namespace raduru
