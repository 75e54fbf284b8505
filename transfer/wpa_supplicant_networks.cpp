/*
 * Reads the network={...} blocks of a wpa_supplicant configuration into ForeignNetwork records.
 * ReadWpaSupplicantNetworks walks the text line by line and skips blank lines, comments and
 * anything outside a block. Each block gets a fresh ForeignNetwork and a BlockReader bound to it.
 * The reader's Take is fed one key=value pair at a time, and Finish settles the block at its
 * closing brace. Values no profile field holds go to unmapped, and values a profile cannot take
 * set refused, which keeps the first reason. A structural error abandons the whole file, returning
 * a fault and an empty result.
 */
#include "transfer/wpa_supplicant_networks.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "model/frequency.h"
#include "platform/bytes.h"
#include "transfer/profile_values.h"
#include "transfer/text_values.h"

namespace {

// This is the longest SSID 802.11 allows; a longer ssid refuses the block.
constexpr size_t kMaxSsidBytes = 32;

// Settings that shape how wpa_supplicant picks or scans for a network, not
// what the network is: nothing is lost when they are left behind.
constexpr std::string_view kWithoutEffect[] = {
    "scan_ssid", "priority", "id_str",   "proto",       "pairwise",
    "group",     "auth_alg", "disabled", "private_key", "private_key_passwd",
    "bgscan",
};

// A quoted text, P"text" with C escapes, or hex digits: wpa_supplicant's
// three spellings of a byte string. Nothing for any other value.
std::optional<std::string> ByteString(std::string_view value) {
  // Quoted text is taken as it stands, without decoding escapes; only the P"..." form decodes
  // them.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return std::string(value.substr(1, value.size() - 2));
  if (value.size() >= 3 && value.starts_with("P\"") && value.back() == '"')
    return DecodeEscapes(value.substr(2, value.size() - 3), EscapeStyle::kC);
  std::vector<uint8_t> bytes;
  // An empty value is neither text nor hex and gives nothing.
  if (!value.empty() && ParseHex(value, bytes)) return std::string(bytes.begin(), bytes.end());
  return std::nullopt;
}

// "network={", blanks allowed around the sign.
bool StartsNetworkBlock(std::string_view line) {
  std::string compact;
  for (const char c : line)
    if (c != ' ' && c != '\t') compact.push_back(c);
  // Blanks are removed anywhere, so "network = {" counts. A block opened and filled on one line
  // does not count.
  return compact == "network={";
}

bool IsQuoted(std::string_view value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// The value up to a '#' outside quotes, without the blanks around it.
std::string_view ValueOf(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Every '"' toggles the quoted state, so for ssid="a#b" # note the value kept is "a#b" with
    // its quotes.
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == '#' && !quoted) {
      text = text.substr(0, i);
      break;
    }
  }
  return TrimBlanks(text);
}

// Fills one ForeignNetwork from one block. It holds a reference into the caller's vector, and the
// caller appends a network only while no reader exists. key_mgmt, proto and pairwise are held here
// until Finish, because they must be weighed together.
class BlockReader {
 public:
  explicit BlockReader(ForeignNetwork& network) : network_(network) {}

  // A setting given twice overwrites its earlier value, but refused keeps its first reason.
  void Take(const std::string& key, std::string_view value, const std::string& where) {
    if (key == "ssid") {
      network_.ssid = ByteString(value);
      if (!network_.ssid) network_.unmapped.push_back("ssid spelt " + std::string(value));
      if (network_.ssid && network_.ssid->size() > kMaxSsidBytes)
        Refuse(where, "ssid is longer than " + std::to_string(kMaxSsidBytes) + " bytes");
    } else if (key == "key_mgmt") {
      keyManagement_ = Words(value);
    } else if (key == "psk") {
      TakePsk(value);
    } else if (key.starts_with("wep_key") && key.size() == 8 && key[7] >= '0' && key[7] <= '3') {
      // A quoted key always yields text here, so *text holds a value. An unquoted key is kept
      // exactly as written and marked as hex.
      const auto text = IsQuoted(value) ? ByteString(value) : std::optional(std::string(value));
      network_.wepKeys[static_cast<size_t>(key[7] - '0')] = ForeignWepKey{*text, !IsQuoted(value)};
    } else if (key == "wep_tx_keyidx") {
      // A value that is not a number gives -1, which is refused just as 4 is.
      network_.wepKeyIndex = NumberOr(value, -1);
      if (network_.wepKeyIndex < 0 || network_.wepKeyIndex > 3)
        Refuse(where, "wep_tx_keyidx " + std::string(value) + " is not 0 to 3");
    } else if (key == "eap") {
      network_.eapMethods = Words(value);
    } else if (key == "identity") {
      network_.identity = ByteString(value);
    } else if (key == "anonymous_identity") {
      network_.anonymousIdentity = ByteString(value);
    } else if (key == "password") {
      // An unquoted password is not plain text, so it is left out and only noted.
      if (IsQuoted(value))
        network_.password = ByteString(value);
      else
        network_.unmapped.push_back("password kept as a hash");
    } else if (key == "phase2") {
      TakePhase2(value);
    } else if (key == "phase1") {
      // Words upper-cases, so peaplabel=0 also matches. These two words are dropped silently, and
      // every other word is noted.
      for (const std::string& word : Words(ByteString(value).value_or("")))
        if (word != "PEAPLABEL=0" && word != "PEAPVER=0")
          network_.unmapped.push_back("phase1 " + word);
    } else if (key == "ca_cert") {
      TakeFile(key, value, network_.caCertificate);
    } else if (key == "client_cert") {
      TakeFile(key, value, network_.clientCertificate);
    } else if (key == "domain_suffix_match" || key == "domain_match") {
      network_.serverDomain = ByteString(value);
    } else if (key == "mode") {
      // 2 and above are an access point, a group owner, a mesh: none is a
      // network a profile joins.
      const int mode = NumberOr(value, -1);
      // A non-number gives -1 and is refused; adHoc is set before that check either way.
      network_.adHoc = mode == 1;
      if (mode != 0 && mode != 1)
        Refuse(where,
               "mode " + std::string(value) + " is neither 0 (infrastructure) nor 1 (ad hoc)");
    } else if (key == "frequency") {
      TakeFrequency(value, where);
    } else if (key == "ieee80211w") {
      // Only the value 2 is noted; 0, 1 and non-numbers add nothing.
      if (NumberOr(value, 0) == 2) network_.unmapped.push_back("ieee80211w=2 (required)");
    } else if (std::find(std::begin(kWithoutEffect), std::end(kWithoutEffect), key) ==
               std::end(kWithoutEffect)) {
      network_.unmapped.push_back(key);
    }
    if (key == "id_str") network_.name = ByteString(value).value_or("");
    if (key == "proto") protocols_ = Words(value);
    if (key == "pairwise") pairwise_ = Words(value);
  }

  void Finish() {
    const auto has = [](const std::vector<std::string>& words, std::string_view word) {
      return std::find(words.begin(), words.end(), word) != words.end();
    };
    // WPA alone (or TKIP alone) means the older WPA; otherwise WPA2.
    network_.wpaOnly = protocols_.empty() ? (has(pairwise_, "TKIP") && !has(pairwise_, "CCMP"))
                                          : (!has(protocols_, "RSN") && !has(protocols_, "WPA2"));
    if (keyManagement_.empty()) {
      // wpa_supplicant's default, WPA-PSK or WPA-EAP: the block's settings tell which.
      network_.keyManagement = !network_.psk && !network_.eapMethods.empty()
                                   ? ForeignKeyManagement::kEap
                                   : ForeignKeyManagement::kPsk;
      return;
    }
    std::optional<ForeignKeyManagement> chosen;
    // For key_mgmt=WPA-PSK WPA-EAP, PSK is chosen and "key_mgmt WPA-EAP beside WPA-PSK" is noted.
    // An unknown word is noted and skipped. "beside" always names the list's first word, even when
    // that word was the unknown one.
    for (const std::string& word : keyManagement_) {
      std::optional<ForeignKeyManagement> kind;
      if (word == "NONE") kind = ForeignKeyManagement::kNone;
      if (word == "WPA-PSK" || word == "WPA-PSK-SHA256" || word == "FT-PSK")
        kind = ForeignKeyManagement::kPsk;
      if (word == "WPA-EAP" || word == "WPA-EAP-SHA256" || word == "FT-EAP")
        kind = ForeignKeyManagement::kEap;
      if (!kind)
        network_.unmapped.push_back("key_mgmt " + word);
      else if (!chosen)
        chosen = kind;
      else if (*chosen != *kind)
        network_.unmapped.push_back("key_mgmt " + word + " beside " + keyManagement_.front());
    }
    // With no known word the kind stays kNone, but refused is set, so the block is never read as
    // an open network. An earlier refusal keeps its own reason.
    network_.keyManagement = chosen.value_or(ForeignKeyManagement::kNone);
    if (!chosen && !network_.refused)
      network_.refused = "its key management is none of NONE, WPA-PSK and WPA-EAP";
  }

 private:
  // The first value that no profile can hold refuses the network, named
  // with its line.
  void Refuse(const std::string& where, const std::string& why) {
    if (!network_.refused) network_.refused = where + ": " + why;
  }

  // MHz; only the exact centre of one of the card's channels, so that a
  // number near one, or one that would wrap, never becomes some channel.
  void TakeFrequency(std::string_view value, const std::string& where) {
    const int mhz = NumberOr(value, -1);
    // Bounding mhz below 100000 before multiplying by 1000 keeps the kHz value within uint32_t. An
    // out-of-range or non-numeric value gives channel 0 and is refused.
    const uint8_t channel =
        mhz > 0 && mhz < 100000 ? FrequencyToChannel(static_cast<uint32_t>(mhz) * 1000) : 0;
    if (channel == 0 || !IsCardChannel(channel) ||
        ChannelToFrequency(channel) != static_cast<uint32_t>(mhz) * 1000) {
      Refuse(where,
             "frequency " + std::string(value) + " is the centre of none of the card's channels");
      return;
    }
    network_.channel = channel;
  }

  void TakePsk(std::string_view value) {
    if (IsQuoted(value)) {
      network_.psk = ByteString(value);
    } else if (value.size() == 64 && std::all_of(value.begin(), value.end(),
                                                 [](char c) { return HexDigitValue(c) >= 0; })) {
      network_.psk = std::string(value);
    } else {
      // Any other unquoted spelling holds no key in the file, so it is only noted.
      network_.unmapped.push_back("psk kept outside the file");
    }
  }

  void TakePhase2(std::string_view value) {
    const auto text = ByteString(value).value_or("");
    for (const std::string& word : Words(text)) {
      // Words upper-cases, so auth=mschapv2 is stored as MSCHAPV2.
      if (word.starts_with("AUTH="))
        network_.phase2 = word.substr(5);
      else
        network_.unmapped.push_back("phase2 " + word);
    }
  }

  void TakeFile(const std::string& key, std::string_view value,
                std::optional<std::string>& target) {
    const auto path = ByteString(value);
    // Only absolute paths are kept; relative or unparseable values are noted with their raw text.
    if (path && path->starts_with("/"))
      target = path;
    else
      network_.unmapped.push_back(key + " " + std::string(value));
  }

  ForeignNetwork& network_;
  std::vector<std::string> keyManagement_;
  std::vector<std::string> protocols_;
  std::vector<std::string> pairwise_;
};

}  // namespace

bool LooksLikeWpaSupplicantConfig(std::string_view text) {
  // One line holding network={ on its own is enough; the rest of the file is not checked.
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);)
    if (StartsNetworkBlock(TrimBlanks(line))) return true;
  return false;
}

std::vector<ForeignNetwork> ReadWpaSupplicantNetworks(std::string_view text, std::string& fault) {
  std::vector<ForeignNetwork> networks;
  std::optional<BlockReader> block;
  // Every line is counted, blank and comment lines included, so where matches the file's own line
  // numbers.
  size_t number = 0;
  std::istringstream lines{std::string(text)};
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string_view line = TrimBlanks(raw);
    const std::string where = "line " + std::to_string(number);
    if (line.empty() || line.front() == '#') continue;
    if (StartsNetworkBlock(line)) {
      // Checking for an open block before emplace_back also keeps the reader's reference valid,
      // since the vector never grows while a reader exists.
      if (block) {
        fault = where + ": a network block inside a network block";
        return {};
      }
      if (networks.size() == kMaxForeignNetworks) {
        fault = "more than " + std::to_string(kMaxForeignNetworks) + " network blocks";
        return {};
      }
      networks.emplace_back();
      networks.back().source =
          "network block " + std::to_string(networks.size()) + " (" + where + ")";
      block.emplace(networks.back());
      continue;
    }
    // Global settings, and a stray "}" outside a block, are skipped.
    if (!block) continue;
    if (line == "}") {
      block->Finish();
      block.reset();
      continue;
    }
    const size_t equals = line.find('=');
    // Inside a block, a line with no '=' or one that starts with '=' aborts the whole read.
    if (equals == std::string_view::npos || equals == 0) {
      fault = where + ": not a setting";
      return {};
    }
    // The key is trimmed but keeps its case. The value loses its trailing comment and the blanks
    // around it.
    block->Take(std::string(TrimBlanks(line.substr(0, equals))), ValueOf(line.substr(equals + 1)),
                where);
  }
  // An unclosed last block discards every block read, complete ones included.
  if (block) {
    fault = "the last network block is not closed";
    return {};
  }
  return networks;
}
