/*
 * Reads the text of wpa_supplicant's control interface: event names, name=value fields inside an
 * event, and lines of a STATUS answer. InterpretWpaEvent maps connection and failure events to
 * this program's kinds, using WpaEventField to pull status codes and reasons out of the event
 * text, and SupplicantStatusOfState turns a wpa_state name into one of three status numbers.
 * Fields are returned as views into the caller's text; messages are built as new strings.
 */
#include "raduru/wpa_events.h"

#include <algorithm>
#include <array>

namespace raduru {
namespace {

// COMPLETED maps to 5, the association and handshake states to 3, and every other state to 2.
constexpr int kStatusConfigured = 2;
constexpr int kStatusAuthenticating = 3;
constexpr int kStatusAuthenticated = 5;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// A prefix match, so a name also matches any longer event name that begins with it.
bool WpaEventIs(std::string_view event, std::string_view name) { return StartsWith(event, name); }

std::string_view WpaEventField(std::string_view event, std::string_view name) {
  // Words apart by spaces, each maybe name=value. A value in quotes runs to
  // its closing quote, spaces and all: a network's name, which its access
  // point chooses, is quoted, and what it holds must not read as a field.
  size_t at = 0;
  while (at < event.size()) {
    if (event[at] == ' ') {
      ++at;
      continue;
    }
    const size_t start = at;
    size_t equals = std::string_view::npos;
    size_t valueStart = 0;
    size_t valueEnd = 0;
    // Scans one word; only its first '=' splits name from value.
    while (at < event.size() && event[at] != ' ') {
      if (equals == std::string_view::npos && event[at] == '=') {
        equals = at;
        valueStart = at + 1;
        const char quote = valueStart < event.size() ? event[valueStart] : '\0';
        if (quote == '"' || quote == '\'') {
          // wpa_supplicant escapes a double quote inside with a backslash.
          at = valueStart + 1;
          while (at < event.size() && event[at] != quote)
            at += (quote == '"' && event[at] == '\\') ? 2 : 1;
          // A two-character skip at the very end can step past the text, so the position is
          // clamped.
          at = std::min(at, event.size());
          valueEnd = at;
          // The value excludes both quotes: it starts after the opening one and ends at the
          // closing one.
          ++valueStart;
          // Past the closing quote, any further characters up to a space still belong to the same
          // word.
          if (at < event.size()) ++at;
          continue;
        }
      }
      ++at;
    }
    // A word without '=' is not a field.
    if (equals == std::string_view::npos) continue;
    // An unquoted value left valueEnd at 0, so it runs to the end of its word; "status_code=17"
    // gives "17", and ssid="my net" gives my net.
    if (valueEnd < valueStart) valueEnd = at;
    if (event.substr(start, equals - start) == name)
      return event.substr(valueStart, valueEnd - valueStart);
  }
  // A missing field and an empty value both come back empty.
  return {};
}

// Checks run in order and the first matching prefix wins; any other event gives a default
// WpaEvent.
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
    // WRONG_KEY gets its own message; a missing reason leaves the disabled message ending in empty
    // text.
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

// Returns the value of the first line reading key=value; the '=' must follow the key directly, so
// key "id" does not match "id_str=x". An absent key gives an empty string.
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
