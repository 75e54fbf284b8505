/*
 * Drives one wpa_supplicant through two control connections: control_ for requests, opened on
 * first use, and events_, attached to receive event lines. Commit builds the network block,
 * removes any earlier network of ours, adds the new one with the id_str tag and a high priority,
 * enables it, reassociates and starts the attempt record. ours_ caches our network's id; FindOurs
 * recovers it from the daemon by its tag when another process of ours made it. Status and Attempt
 * drain pending events before asking STATUS and feed both into the attempt tracker; refused_ keeps
 * a refusal until the next commit or until authentication.
 */
#include "raduru/wpa_owner.h"

#include <charconv>
#include <string_view>

#include "nic/wlan_api.h"
#include "raduru/wpa_events.h"

namespace raduru {
namespace {

// On the same scale as SupplicantStatusOfState: idle when there is no network of ours or no
// answer, refused while a refusal stands.
constexpr int kStatusIdle = 1;
constexpr int kStatusRefused = 4;

// Reads a leading number and ignores what follows, so "12\n" gives 12; empty, non-numeric,
// negative or overflowing text gives nothing, as does an answer such as "FAIL".
std::optional<int> ParseId(std::string_view text) {
  int id = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || id < 0) return std::nullopt;
  return id;
}

// Our network carries this tag, so any process of ours finds it in the daemon.
constexpr std::string_view kTag = "\"raduru\"";
// Above any priority a user gives: when ours is in range it is chosen.
constexpr std::string_view kPriority = "1000";

// The ids in LIST_NETWORKS: a heading, then "id<TAB>ssid<TAB>bssid<TAB>flags" a line.
std::vector<int> ListNetworks(std::string_view list) {
  std::vector<int> ids;
  // Starts at the first newline to skip the heading, then reads each line's text up to its first
  // tab. Example: "heading\n0\tHome\tany\t[CURRENT]\n3\tLab\tany\t\n" gives {0, 3}; the loop stops
  // when a newline is the last character, and text with no newline gives no ids.
  size_t start = list.find('\n');
  while (start != std::string_view::npos && start + 1 < list.size()) {
    const size_t end = list.find('\n', start + 1);
    const std::string_view line = list.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    if (const std::optional<int> id = ParseId(line.substr(0, line.find('\t')))) ids.push_back(*id);
    start = end;
  }
  return ids;
}

}  // namespace

WpaSupplicantOwner::WpaSupplicantOwner(std::string controlPath, std::string clientFolder, Log log,
                                       Clock& clock)
    : controlPath_(std::move(controlPath)),
      clientFolder_(std::move(clientFolder)),
      log_(std::move(log)),
      clock_(clock) {}

WpaSupplicantOwner::~WpaSupplicantOwner() = default;

// A failed open leaves control_ empty with `failure` set, so the next call tries again.
WpaControl* WpaSupplicantOwner::Control(std::string& failure) {
  if (!control_) control_ = WpaControl::Open(controlPath_, clientFolder_, failure);
  return control_.get();
}

// Returns true without asking once ours_ is known. Otherwise it asks each listed network's id_str
// and compares its first line with the quoted tag; finding none still returns true with ours_
// empty, and false means only that a request failed.
bool WpaSupplicantOwner::FindOurs(WpaControl& control, std::string& failure) {
  if (ours_) return true;
  const std::optional<std::string> list = control.Request("LIST_NETWORKS", failure);
  if (!list) return false;
  for (int id : ListNetworks(*list)) {
    const std::optional<std::string> tag =
        control.Request("GET_NETWORK " + std::to_string(id) + " id_str", failure);
    if (!tag) return false;
    if (tag->substr(0, tag->find('\n')) == kTag) {
      ours_ = id;
      return true;
    }
  }
  return true;
}

// The removal's answer is ignored and ours_ is cleared regardless, so a failed removal is not
// retried by that id.
void WpaSupplicantOwner::RemoveOurs(WpaControl& control) {
  std::string ignored;
  if (ours_) control.Ok("REMOVE_NETWORK " + std::to_string(*ours_), ignored);
  ours_.reset();
}

// Builds the block before touching the daemon, so a refusal leaves the daemon as it was; then
// finds and removes any earlier network of ours and clears the refusal before adding the new one.
bool WpaSupplicantOwner::Commit(const PendingIntent& intent,
                                const std::optional<SupplicantSettings>& supplicant,
                                const EapCertificates& certificates, std::string& failure) {
  const std::optional<std::vector<WpaNetworkSetting>> settings =
      BuildWpaNetwork(intent, supplicant, certificates, failure);
  if (!settings) return false;
  WpaControl* control = Control(failure);
  if (control == nullptr || !FindOurs(*control, failure)) return false;
  RemoveOurs(*control);
  refused_ = false;
  // Events first, so no refusal of this attempt is missed.
  if (!events_) {
    events_ = WpaControl::Open(controlPath_, clientFolder_, failure);
    // When attaching fails the commit goes on without events; refusals are then never read from
    // events.
    if (events_ && !events_->Attach(failure)) events_.reset();
  }
  // Discards events queued before this attempt so they are not taken for its outcome.
  if (events_) events_->DrainEvents();

  const std::optional<std::string> added = control->Request("ADD_NETWORK", failure);
  if (!added) return false;
  const std::optional<int> id = ParseId(*added);
  if (!id) {
    failure = "ADD_NETWORK answered " + added->substr(0, added->find('\n'));
    return false;
  }
  // Recorded before the settings are sent so a failure part way can remove the half-built network.
  ours_ = id;
  std::vector<WpaNetworkSetting> tagged = *settings;
  tagged.push_back({"id_str", std::string(kTag)});
  tagged.push_back({"priority", std::string(kPriority)});
  std::string described;
  // The log line shows secrets as [secret] and blobs by size, half their hex length: 1204 hex
  // digits are logged as [602 bytes].
  for (const WpaNetworkSetting& setting : tagged) {
    const std::string command = setting.blob ? "SET blob " + setting.name + " " + setting.value
                                             : "SET_NETWORK " + std::to_string(*id) + " " +
                                                   setting.name + " " + setting.value;
    // The failing setting's name is put before the daemon's answer, and the partly set network is
    // removed.
    if (!control->Ok(command, failure)) {
      failure = (setting.blob ? "SET blob " : "SET_NETWORK ") + setting.name + ": " + failure;
      RemoveOurs(*control);
      return false;
    }
    described += " " + setting.name +
                 (setting.secret ? "=[secret]"
                  : setting.blob ? "=[" + std::to_string(setting.value.size() / 2) + " bytes]"
                                 : "=" + setting.value);
  }
  // Enabled beside the user's networks rather than selected over them: a
  // process of ours that dies leaves nothing switched off, and the user's
  // networks take over when ours is out of reach.
  if (!control->Ok("ENABLE_NETWORK " + std::to_string(*id), failure) ||
      !control->Ok("REASSOCIATE", failure)) {
    RemoveOurs(*control);
    return false;
  }
  log_("wpa_supplicant network " + std::to_string(*id) + ":" + described);
  attempt_.Begin(intent.ssid, clock_.TickCount());
  kind_ = KindOfAttempt(intent, supplicant);
  return true;
}

// Returns false when the daemon cannot be reached or our network cannot be looked up, or when
// DISCONNECT fails; our network is removed even then. With no network of ours nothing is sent and
// it returns true.
bool WpaSupplicantOwner::Drop(std::string& failure) {
  WpaControl* control = Control(failure);
  if (control == nullptr || !FindOurs(*control, failure)) return false;
  if (!ours_) return true;  // the user's own link stays
  const bool disconnected = control->Ok("DISCONNECT", failure);
  RemoveOurs(*control);
  // The user's networks take over again as they would have without us.
  std::string ignored;
  control->Ok("REASSOCIATE", ignored);
  return disconnected;
}

void WpaSupplicantOwner::ReadEvents() {
  if (!events_) return;
  for (const std::string& line : events_->DrainEvents()) {
    // Lines reach the attempt tracker only while a network of ours is known; a refusal is logged
    // once per commit.
    if (ours_) FollowWpaEvent(attempt_, kind_, line, *ours_, clock_.TickCount());
    const WpaEvent event = InterpretWpaEvent(line);
    if (event.kind == WpaEventKind::kRefused && ours_ && !refused_) {
      refused_ = true;
      log_("wpa_supplicant refused the connection: " + event.reason);
    }
  }
}

const ConnectionAttempt& WpaSupplicantOwner::Attempt() {
  // A failure may still be followed by a verdict that says more, or by
  // the daemon's next try succeeding.
  if (attempt_.number != 0 && attempt_.reason != RADURU_REASON_CONNECTED) Status();
  return attempt_;
}

int WpaSupplicantOwner::Status() {
  std::string failure;
  WpaControl* control = Control(failure);
  // Without a reachable daemon or a network of ours there is nothing to report but idle.
  if (control == nullptr || !FindOurs(*control, failure) || !ours_) return kStatusIdle;
  ReadEvents();
  const std::optional<std::string> status = control->Request("STATUS", failure);
  // When STATUS fails, a refusal already seen still shows as refused.
  if (!status) return refused_ ? kStatusRefused : kStatusIdle;
  const std::string wpaState = StatusField(*status, "wpa_state");
  // Whether the daemon's current network id is ours is passed along, so a link on one of the
  // user's networks is not taken for our attempt.
  FollowWpaState(attempt_, kind_, wpaState, StatusField(*status, "id") == std::to_string(*ours_),
                 clock_.TickCount());
  const int state = SupplicantStatusOfState(wpaState);
  // Authentication clears a refusal, so a later retry that succeeds is not reported as refused.
  if (state == WLAN_SUPPLICANT_AUTHENTICATED) refused_ = false;
  return refused_ ? kStatusRefused : state;
}

}  // namespace raduru
