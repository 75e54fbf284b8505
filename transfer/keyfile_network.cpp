/*
 * Reads a connection keyfile, made of bracketed sections holding key=value lines, into a
 * ForeignNetwork. ReadKeyfileNetwork parses the lines into a map of sections, keeping each value
 * as written together with its line number. KeyfileMapper then reads the connection type and id,
 * the wifi section, security, 802-1x and ipv4, and finally lists every section it does not know.
 * Values are unescaped only when they pass through Optional or the SSID path. Refuse keeps only
 * the first reason it is given, so the fault reported is the earliest one reached.
 */
#include "transfer/keyfile_network.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "transfer/profile_values.h"
#include "transfer/text_values.h"

namespace {

constexpr size_t kMaxSsidBytes = 32;

// Decodes the keyfile's own escapes through DecodeEscapes.
std::string Unescape(std::string_view text) { return DecodeEscapes(text, EscapeStyle::kKeyFile); }

// The older spelling of an SSID that is not text: its bytes in decimal,
// each followed by ';'.
std::optional<std::string> DecimalByteList(std::string_view text) {
  // A list must end in ';', so "65;66" is not one while "65;66;" gives two bytes, 65 and 66. The
  // text "1;;" fails because its second ';' has no digits before it.
  if (text.empty() || text.back() != ';') return std::nullopt;
  std::string bytes;
  int value = -1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // A value is rejected as soon as it passes 255, so a long run of digits cannot overflow.
      if (value > 255) return std::nullopt;
    } else if (c == ';' && value >= 0) {
      bytes.push_back(static_cast<char>(value));
      value = -1;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// A file name, or a file:// address of one.
std::optional<std::string> FilePath(const std::string& value) {
  const std::string path = value.starts_with("file://") ? value.substr(7) : value;
  if (path.starts_with("/")) return path;
  return std::nullopt;
}

// A setting's value as written, and its line, by which a fault names it.
struct Setting {
  std::string value;
  size_t line = 0;
};
using Section = std::map<std::string, Setting>;

// Sections a Wi-Fi connection may carry that say nothing about the network
// itself (the device, addresses handed out automatically, a proxy).
constexpr std::string_view kSectionsWithoutEffect[] = {"connection", "ipv6", "proxy", "ethernet",
                                                       "user"};

class KeyfileMapper {
 public:
  KeyfileMapper(const std::map<std::string, Section>& sections, ForeignNetwork& network)
      : sections_(sections), network_(network) {}

  void Map() {
    const Section* connection = Find({"connection"});
    // A missing connection section leaves the type empty, and the network is refused as "(type )".
    const std::string type = connection != nullptr ? Value(*connection, "type") : "";
    if (type != "wifi" && type != "802-11-wireless") {
      network_.refused = "it is not a Wi-Fi connection (type " + type + ")";
      return;
    }
    // The connection section is known to exist at this point, because its type matched.
    network_.name = Value(*connection, "id");
    MapWifi();
    // Find tries each spelling of a section in order and returns the first that exists.
    if (const Section* security = Find({"wifi-security", "802-11-wireless-security"}))
      MapSecurity(*security);
    // The 802-1x section is read whatever the key management is.
    if (const Section* eap = Find({"802-1x"})) MapEap(*eap);
    if (const Section* ipv4 = Find({"ipv4"})) {
      const std::string method = Value(*ipv4, "method");
      // Any ipv4 method other than auto, disabled or empty is listed as unmapped.
      if (method != "auto" && method != "disabled" && !method.empty())
        network_.unmapped.push_back("ipv4 method " + method);
    }
    // Every section that is not read above and not in kSectionsWithoutEffect is listed by its
    // bracketed name.
    for (const auto& [name, section] : sections_) {
      const bool known =
          name == "wifi" || name == "802-11-wireless" || name == "wifi-security" ||
          name == "802-11-wireless-security" || name == "802-1x" || name == "ipv4" ||
          std::find(std::begin(kSectionsWithoutEffect), std::end(kSectionsWithoutEffect), name) !=
              std::end(kSectionsWithoutEffect);
      if (!known) network_.unmapped.push_back("[" + name + "]");
    }
  }

 private:
  const Section* Find(std::initializer_list<const char*> names) const {
    for (const char* name : names)
      if (auto found = sections_.find(name); found != sections_.end()) return &found->second;
    return nullptr;
  }

  // Value returns the raw text, and only Optional unescapes.
  static std::string Value(const Section& section, const std::string& key) {
    const auto found = section.find(key);
    return found == section.end() ? std::string() : found->second.value;
  }

  static std::optional<std::string> Optional(const Section& section, const std::string& key) {
    const auto found = section.find(key);
    if (found == section.end()) return std::nullopt;
    return Unescape(found->second.value);
  }

  // The first value that no profile can hold refuses the network, named
  // with its line and setting.
  void Refuse(const Section& section, const std::string& key, const std::string& why) {
    // Once a reason is recorded, later faults are ignored.
    if (network_.refused) return;
    const auto found = section.find(key);
    const std::string line =
        found == section.end() ? "" : "line " + std::to_string(found->second.line) + ": ";
    network_.refused = line + key + " " + why;
  }

  void MapWifi() {
    const Section* wifi = Find({"wifi", "802-11-wireless"});
    if (wifi == nullptr) return;
    if (auto raw = wifi->find("ssid"); raw != wifi->end()) {
      // The decimal byte list is tried first, and otherwise the text is unescaped. The 32-byte
      // limit is checked on the decoded bytes.
      network_.ssid = DecimalByteList(raw->second.value).value_or(Unescape(raw->second.value));
      if (network_.ssid->size() > kMaxSsidBytes)
        Refuse(*wifi, "ssid", "is longer than " + std::to_string(kMaxSsidBytes) + " bytes");
    }
    // An access point or a mesh point is no network a profile joins.
    const std::string mode = Value(*wifi, "mode");
    // An empty mode leaves adHoc false, as for infrastructure.
    network_.adHoc = mode == "adhoc";
    if (!mode.empty() && mode != "infrastructure" && mode != "adhoc")
      Refuse(*wifi, "mode", mode + " is neither infrastructure nor adhoc");
    // 0 or none: any channel.
    const std::string channel = Value(*wifi, "channel");
    const int number = NumberOr(channel, -1);
    // "6" sets channel 6 when the card has it, "0" or an empty value leaves the channel at 0, and
    // any other value is refused.
    if (number > 0 && IsCardChannel(static_cast<uint32_t>(number)))
      network_.channel = static_cast<uint8_t>(number);
    else if (!channel.empty() && number != 0)
      Refuse(*wifi, "channel", channel + " is none of the card's channels");
  }

  void MapSecurity(const Section& security) {
    const std::string keyManagement = Value(security, "key-mgmt");
    // Any key-mgmt other than the three named, including a missing one, refuses the network.
    if (keyManagement == "wpa-psk") {
      network_.keyManagement = ForeignKeyManagement::kPsk;
      network_.psk = Optional(security, "psk");
    } else if (keyManagement == "wpa-eap") {
      network_.keyManagement = ForeignKeyManagement::kEap;
    } else if (keyManagement == "none") {
      MapWep(security);
    } else {
      Refuse(security, "key-mgmt", keyManagement + " is none of none, wpa-psk and wpa-eap");
    }
    const std::vector<std::string> protocols = Words(Value(security, "proto"));
    const std::vector<std::string> pairwise = Words(Value(security, "pairwise"));
    const auto has = [](const std::vector<std::string>& words, const char* word) {
      return std::find(words.begin(), words.end(), word) != words.end();
    };
    // When proto is given, the network is WPA only unless RSN is listed. Without proto, it is WPA
    // only when pairwise lists TKIP but not CCMP, so pairwise "TKIP CCMP" gives WPA2.
    network_.wpaOnly = protocols.empty() ? has(pairwise, "TKIP") && !has(pairwise, "CCMP")
                                         : !has(protocols, "RSN");
    for (const char* key : {"leap-username", "leap-password", "wps-method", "fils"})
      if (security.count(key) != 0) network_.unmapped.push_back(key);
    if (Value(security, "pmf") == "3") network_.unmapped.push_back("pmf required");
  }

  void MapWep(const Section& security) {
    const std::string type = Value(security, "wep-key-type");
    // A missing wep-tx-keyidx counts as 0. A value that is not a number becomes -1 and is refused.
    network_.wepKeyIndex = NumberOr(
        Value(security, "wep-tx-keyidx").empty() ? "0" : Value(security, "wep-tx-keyidx"), -1);
    if (network_.wepKeyIndex < 0 || network_.wepKeyIndex > 3)
      Refuse(security, "wep-tx-keyidx", Value(security, "wep-tx-keyidx") + " is not 0 to 3");
    for (size_t i = 0; i < network_.wepKeys.size(); ++i) {
      const auto key = Optional(security, "wep-key" + std::to_string(i));
      if (!key) continue;
      // Type 2 means a passphrase, and only the entry at the transmit index is kept as it.
      if (type == "2") {
        if (i == static_cast<size_t>(network_.wepKeyIndex)) network_.wepPassphrase = key;
        continue;
      }
      // Type 1 (or none given): 10 or 26 hex digits, else 5 or 13 characters.
      const bool hex =
          (key->size() == 10 || key->size() == 26) &&
          std::all_of(key->begin(), key->end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
          });
      network_.wepKeys[i] = ForeignWepKey{*key, hex};
    }
    // Keys kept by a secret agent are not in the file; without them the
    // network would become an open one.
    const bool anyKey =
        network_.wepPassphrase || std::any_of(network_.wepKeys.begin(), network_.wepKeys.end(),
                                              [](const auto& key) { return key.has_value(); });
    // An earlier refusal is left in place.
    if (!anyKey && !network_.refused) network_.refused = "its WEP key is not in the file";
  }

  void MapEap(const Section& eap) {
    network_.eapMethods = Words(Value(eap, "eap"));
    network_.identity = Optional(eap, "identity");
    network_.anonymousIdentity = Optional(eap, "anonymous-identity");
    network_.password = Optional(eap, "password");
    network_.serverDomain = Optional(eap, "domain-suffix-match");
    if (auto inner = Optional(eap, "phase2-auth")) {
      const auto words = Words(*inner);
      // Only the first word of phase2-auth is kept.
      if (!words.empty()) network_.phase2 = words.front();
    }
    for (const auto& [key, target] : {std::pair{"ca-cert", &network_.caCertificate},
                                      std::pair{"client-cert", &network_.clientCertificate}}) {
      const auto value = Optional(eap, key);
      if (!value) continue;
      *target = FilePath(*value);
      if (!*target) network_.unmapped.push_back(std::string(key) + " not kept in a file");
    }
    for (const char* key : {"phase2-autheap", "phase1-peapver", "subject-match", "ca-path",
                            "altsubject-matches", "domain-match", "pac-file"})
      if (eap.count(key) != 0) network_.unmapped.push_back(key);
  }

  const std::map<std::string, Section>& sections_;
  ForeignNetwork& network_;
};

}  // namespace

// The first line that is neither blank nor a comment decides the answer: it must be exactly
// "[connection]".
bool LooksLikeKeyfile(std::string_view text) {
  std::istringstream lines{std::string(text)};
  for (std::string raw; std::getline(lines, raw);) {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line.front() == '#') continue;
    return line == "[connection]";
  }
  return false;
}

std::optional<ForeignNetwork> ReadKeyfileNetwork(std::string_view text, const std::string& source,
                                                 std::string& fault) {
  std::map<std::string, Section> sections;
  Section* current = nullptr;
  size_t number = 0;
  std::istringstream lines{std::string(text)};
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A repeated section header reopens the same entry, so its settings merge with those already
      // read.
      current = &sections[std::string(line.substr(1, line.size() - 2))];
      continue;
    }
    const size_t equals = line.find('=');
    // A setting before any section, a line without '=', or an empty key stops the parse, and the
    // fault names the line.
    if (current == nullptr || equals == std::string_view::npos || equals == 0) {
      fault = source + ", line " + std::to_string(number) + ": not a section or a setting";
      return std::nullopt;
    }
    // Blanks before a value belong to the separator; after it, a value's own
    // trailing blank is written escaped (\s).
    (*current)[std::string(TrimBlanks(line.substr(0, equals)))] =
        Setting{std::string(TrimBlanks(line.substr(equals + 1))), number};
  }
  ForeignNetwork network;
  network.source = source;
  // Mapping itself never fails: every problem it finds ends up in `refused` or `unmapped`.
  KeyfileMapper(sections, network).Map();
  return network;
}
