#include "raduru/wpa_events.h"

#include <array>

namespace raduru {
namespace {

constexpr int kStatusConfigured = 2;
constexpr int kStatusAuthenticating = 3;
constexpr int kStatusAuthenticated = 5;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool WpaEventIs(std::string_view event, std::string_view name) { return StartsWith(event, name); }

std::string_view WpaEventField(std::string_view event, std::string_view name) {
  const std::string key = " " + std::string(name) + "=";
  const size_t at = event.find(key);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = event.substr(at + key.size());
  return rest.substr(0, rest.find(' '));
}

WpaEvent InterpretWpaEvent(std::string_view event) {
  if (StartsWith(event, "CTRL-EVENT-CONNECTED")) return {WpaEventKind::kConnected, {}};
  if (StartsWith(event, "CTRL-EVENT-DISCONNECTED")) return {WpaEventKind::kDisconnected, {}};
  if (StartsWith(event, "CTRL-EVENT-EAP-FAILURE")) return {WpaEventKind::kRefused, "EAP failure"};
  if (StartsWith(event, "CTRL-EVENT-EAP-TLS-CERT-ERROR"))
    return {WpaEventKind::kRefused, "server certificate not trusted"};
  if (StartsWith(event, "CTRL-EVENT-ASSOC-REJECT"))
    return {WpaEventKind::kRefused, "association refused (status " +
                                        std::string(WpaEventField(event, "status_code")) + ")"};
  if (StartsWith(event, "CTRL-EVENT-AUTH-REJECT"))
    return {WpaEventKind::kRefused, "authentication refused (status " +
                                        std::string(WpaEventField(event, "status_code")) + ")"};
  if (StartsWith(event, "CTRL-EVENT-SSID-TEMP-DISABLED")) {
    const std::string_view reason = WpaEventField(event, "reason");
    if (reason == "WRONG_KEY") return {WpaEventKind::kRefused, "wrong key"};
    return {WpaEventKind::kRefused, "network disabled for now: " + std::string(reason)};
  }
  return {};
}

int SupplicantStatusOfState(std::string_view wpaState) {
  if (wpaState == "COMPLETED") return kStatusAuthenticated;
  constexpr std::array<std::string_view, 3> kAuthenticating = {"ASSOCIATED", "4WAY_HANDSHAKE",
                                                               "GROUP_HANDSHAKE"};
  for (std::string_view state : kAuthenticating)
    if (wpaState == state) return kStatusAuthenticating;
  return kStatusConfigured;
}

std::string StatusField(std::string_view status, std::string_view key) {
  size_t start = 0;
  while (start < status.size()) {
    size_t end = status.find('\n', start);
    if (end == std::string_view::npos) end = status.size();
    const std::string_view line = status.substr(start, end - start);
    if (line.size() > key.size() && StartsWith(line, key) && line[key.size()] == '=')
      return std::string(line.substr(key.size() + 1));
    start = end + 1;
  }
  return {};
}

}  // namespace raduru
