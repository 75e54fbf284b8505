/*
 * Writes and reads the WIFI: text that phones scan to join a network. WifiQrText takes the type
 * and key from the profile's shown security method and escapes the SSID and key with Escaped.
 * ReadWifiQrText checks the length and the prefix, then has Fields split and unescape the
 * name:value pairs. It maps T, S and P onto a ForeignNetwork and lists every other field except H
 * as unmapped. Fields reads literally each character that Escaped puts a backslash before, so the
 * two directions agree.
 */
#include "transfer/wifi_qr.h"

#include <algorithm>
#include <map>

#include "pages/model/profile_editor_rules.h"
#include "platform/bytes.h"

namespace {

constexpr std::string_view kPrefix = "WIFI:";
// These are the characters Escaped puts a backslash before, so an SSID "a;b" is written a\;b.
constexpr std::string_view kSpecial = "\\;,:\"";

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The fields between "WIFI:" and the closing ";;", unescaped. A field's
// name is what stands before its first unescaped ':'. A value in unescaped
// double quotes is taken as text even when it looks like hex; the quotes go.
std::optional<std::map<std::string, std::string>> Fields(std::string_view body, std::string& why) {
  std::map<std::string, std::string> fields;
  std::string name;
  std::string value;
  bool inValue = false;
  bool opensQuoted = false;
  bool endsQuoted = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    // A backslash that is the very last character has nothing to escape and is kept as itself. An
    // escaped character never counts as a quote, so a value that ends in \" keeps its quotes.
    const bool escaped = c == '\\' && i + 1 < body.size();
    if (escaped) {
      (inValue ? value : name).push_back(body[++i]);
      endsQuoted = false;
    } else if (c == ':' && !inValue) {
      inValue = true;
    } else if (c == ';') {
      // The first ';' with no name read and no ':' seen ends the fields. "WIFI:;" therefore gives
      // an empty map, and nothing after the closing ";;" is read.
      if (name.empty() && !inValue) return fields;  // the closing ";;"
      if (!inValue) {
        why = "the field " + name + " has no value";
        return std::nullopt;
      }
      if (fields.count(name) != 0) {
        why = "the field " + name + " is given twice";
        return std::nullopt;
      }
      // Quotes are stripped only when the value both starts and ends with an unescaped quote: "pw"
      // in quotes becomes pw, while a value that is a lone quote (one character) stays as it is.
      if (opensQuoted && endsQuoted && value.size() >= 2) value = value.substr(1, value.size() - 2);
      fields[name] = value;
      name.clear();
      value.clear();
      inValue = opensQuoted = endsQuoted = false;
    } else {
      // Only the value's first character decides opensQuoted; an escaped first character leaves it
      // false.
      if (inValue && value.empty()) opensQuoted = c == '"';
      (inValue ? value : name).push_back(c);
      endsQuoted = c == '"';
    }
  }
  why = "it does not end with \";;\"";
  return std::nullopt;
}

// 10 or 26 hex digits are the two hex lengths of a WEP key (5 or 13 bytes). Any other key is taken
// as characters.
bool IsHexKey(const std::string& key) {
  return (key.size() == 10 || key.size() == 26) &&
         std::all_of(key.begin(), key.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

}  // namespace

std::optional<std::string> WifiQrText(const Profile& profile, std::string& why) {
  std::string type = "nopass";
  std::string key;
  switch (ShownSecurityMethod(profile)) {
    case SecurityMethod::kWpaEap:
      why = "the Wi-Fi QR text carries no 802.1X credentials";
      return std::nullopt;
    case SecurityMethod::kWpaPsk:
      type = "WPA";
      key = profile.PSKKey;
      break;
    case SecurityMethod::kWep:
      type = "WEP";
      key = profile.DefaultKeys;
      break;
    case SecurityMethod::kNone:
      break;
  }
  // For SSID "a;b" and PSK "pw" this builds WIFI:T:WPA;S:a\;b;P:pw;; and a profile without a key
  // gets no P field at all.
  std::string text = std::string(kPrefix) + "T:" + type + ";S:" + Escaped(profile.SSID) + ";";
  if (!key.empty()) text += "P:" + Escaped(key) + ";";
  return text + ";";
}

std::optional<ForeignNetwork> ReadWifiQrText(std::string_view text, std::string& why) {
  if (text.size() > kMaxWifiQrTextBytes) {
    why = "it is longer than " + std::to_string(kMaxWifiQrTextBytes) + " bytes";
    return std::nullopt;
  }
  if (!text.starts_with(kPrefix)) {
    why = "it does not start with WIFI:";
    return std::nullopt;
  }
  const auto fields = Fields(text.substr(kPrefix.size()), why);
  if (!fields) return std::nullopt;
  ForeignNetwork network;
  network.source = "the QR text";
  const auto field = [&fields](const char* name) -> std::optional<std::string> {
    const auto found = fields->find(name);
    if (found == fields->end()) return std::nullopt;
    return found->second;
  };
  network.ssid = field("S");
  // A missing T means nopass. T is compared case-sensitively, so "wpa" ends up refused.
  const std::string type = field("T").value_or("nopass");
  const auto key = field("P");
  if (type == "WPA") {
    network.keyManagement = ForeignKeyManagement::kPsk;
    // A WPA text without P leaves psk empty rather than refusing the network.
    network.psk = key;
  } else if (type == "WEP") {
    // Without its key it would become an open network.
    if (key)
      network.wepKeys[0] = ForeignWepKey{*key, IsHexKey(*key)};
    else
      network.refused = "its WEP key is not in the text";
  } else if (type != "nopass") {
    network.refused = "its security T:" + type + " is none of WPA, WEP and nopass";
  }
  for (const auto& [name, value] : *fields)
    // H (hidden) needs nothing: a profile names its SSID, so the card finds
    // a hidden network anyway.
    if (name != "S" && name != "T" && name != "P" && name != "H")
      network.unmapped.push_back(name + ":");
  return network;
}
