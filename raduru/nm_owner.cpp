/*
 * Hands one wireless interface's connection to NetworkManager over the bus and reports how it
 * goes. Commit writes the certificate files, builds the settings and calls Activate, which sends
 * AddAndActivateConnection2 as a volatile connection and keeps that bus in watch_ with a
 * StateChanged match. For an intent without an SSID, the settings wait in waitingForAny_ until
 * Status, through JoinAnyWhenHeard, gets a network from anyNetwork_.pick. ReadStateChanges feeds
 * the supplicant's control events and the device's state signals into attempt_. Status combines
 * the active connection's state with the device's into a status number. active_, refused_ and
 * waitingForAny_ are the state these calls share.
 */
#include "raduru/nm_owner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/atomic_file.h"
#include "raduru/system_bus.h"
#include "raduru/wpa_events.h"
#include "raduru/wpa_network.h"

namespace raduru {
namespace {

// The status numbers Status returns besides those of SupplicantStatusOfDeviceState; 2 and 4 are
// values that function also gives.
constexpr int kStatusIdle = 1;
constexpr int kStatusConfigured = 2;
constexpr int kStatusRefused = 4;
constexpr const char* kActiveInterface = "org.freedesktop.NetworkManager.Connection.Active";

// Wraps each value in a variant and returns the first negative sd-bus result; a kind missing from
// the switch gives -1.
int AppendValue(sd_bus_message* m, const NmValue& value) {
  switch (value.kind) {
    case NmValue::Kind::kString:
      return sd_bus_message_append(m, "v", "s", value.text.c_str());
    case NmValue::Kind::kUint32:
      return sd_bus_message_append(m, "v", "u", value.number);
    case NmValue::Kind::kBool:
      // sd-bus takes a bus boolean as an int, hence the cast from the stored 0 or 1.
      return sd_bus_message_append(m, "v", "b", static_cast<int>(value.number));
    case NmValue::Kind::kBytes: {
      int result = sd_bus_message_open_container(m, 'v', "ay");
      if (result >= 0)
        result = sd_bus_message_append_array(m, 'y', value.bytes.data(), value.bytes.size());
      return result >= 0 ? sd_bus_message_close_container(m) : result;
    }
    case NmValue::Kind::kUint32s: {
      int result = sd_bus_message_open_container(m, 'v', "au");
      if (result >= 0)
        result = sd_bus_message_append_array(m, 'u', value.numbers.data(),
                                             value.numbers.size() * sizeof(uint32_t));
      return result >= 0 ? sd_bus_message_close_container(m) : result;
    }
    case NmValue::Kind::kAddresses: {
      // The variant holds an array of dictionaries, each with exactly two entries, address and
      // prefix; the two closes end the array and then the variant.
      int result = sd_bus_message_open_container(m, 'v', "aa{sv}");
      if (result >= 0) result = sd_bus_message_open_container(m, 'a', "a{sv}");
      for (const NmAddress& address : value.addresses)
        if (result >= 0)
          result = sd_bus_message_append(m, "a{sv}", 2, "address", "s", address.address.c_str(),
                                         "prefix", "u", address.prefix);
      if (result >= 0) result = sd_bus_message_close_container(m);
      return result >= 0 ? sd_bus_message_close_container(m) : result;
    }
    case NmValue::Kind::kStrings: {
      int result = sd_bus_message_open_container(m, 'v', "as");
      if (result >= 0) result = sd_bus_message_open_container(m, 'a', "s");
      for (const std::string& text : value.strings)
        if (result >= 0) result = sd_bus_message_append(m, "s", text.c_str());
      if (result >= 0) result = sd_bus_message_close_container(m);
      return result >= 0 ? sd_bus_message_close_container(m) : result;
    }
  }
  return -1;
}

// a{sa{sv}}, the groups in their first order of appearance.
int AppendConnection(sd_bus_message* m, const std::vector<NmSetting>& settings) {
  // Each group is written once, with all its settings, even when they are spread out: an ssid
  // added after the ipv4 settings still lands in 802-11-wireless. The scan is quadratic, which the
  // few groups keep small.
  std::vector<std::string> groups;
  for (const NmSetting& setting : settings)
    if (std::find(groups.begin(), groups.end(), setting.group) == groups.end())
      groups.push_back(setting.group);
  int result = sd_bus_message_open_container(m, 'a', "{sa{sv}}");
  for (const std::string& group : groups) {
    if (result >= 0) result = sd_bus_message_open_container(m, 'e', "sa{sv}");
    if (result >= 0) result = sd_bus_message_append(m, "s", group.c_str());
    if (result >= 0) result = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const NmSetting& setting : settings) {
      // After a failure the remaining settings are skipped and the negative result carries through
      // to the end.
      if (setting.group != group || result < 0) continue;
      result = sd_bus_message_open_container(m, 'e', "sv");
      if (result >= 0) result = sd_bus_message_append(m, "s", setting.key.c_str());
      if (result >= 0) result = AppendValue(m, setting.value);
      if (result >= 0) result = sd_bus_message_close_container(m);
    }
    // Closes the group's {sv} array, then its dictionary entry.
    if (result >= 0) result = sd_bus_message_close_container(m);
    if (result >= 0) result = sd_bus_message_close_container(m);
  }
  return result >= 0 ? sd_bus_message_close_container(m) : result;
}

// Any failure to read gives an empty string, which no caller's comparison matches.
std::string StringProperty(sd_bus* bus, const std::string& path, const char* interface,
                           const char* name) {
  BusError error;
  char* value = nullptr;
  if (sd_bus_get_property_string(bus, kNmService, path.c_str(), interface, name, error.get(),
                                 &value) < 0)
    return {};
  std::string text = value != nullptr ? value : "";
  free(value);
  return text;
}

// The device's active connection when it is one of ours; empty otherwise.
std::string OurActiveConnection(sd_bus* bus, const std::string& device) {
  BusError error;
  sd_bus_message* raw = nullptr;
  if (sd_bus_get_property(bus, kNmService, device.c_str(), kNmDevice, "ActiveConnection",
                          error.get(), &raw, "o") < 0)
    return {};
  const Message reply(raw);
  const char* active = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &active) < 0 || active == nullptr) return {};
  const std::string path = active;
  // "/" is the path given when the device has no active connection.
  if (path == "/") return {};
  // Only a connection whose Id equals kNmConnectionId counts as ours; the user's own give an empty
  // path.
  return StringProperty(bus, path, kActiveInterface, "Id") == kNmConnectionId ? path
                                                                              : std::string();
}

}  // namespace

NetworkManagerOwner::NetworkManagerOwner(std::string busAddress, std::string interfaceName, Log log,
                                         Clock& clock, const std::string& takeoverFolder,
                                         AnyNetwork anyNetwork, std::string supplicantControl,
                                         std::string clientFolder)
    : busAddress_(std::move(busAddress)),
      interfaceName_(std::move(interfaceName)),
      log_(std::move(log)),
      clock_(clock),
      autoconnect_(busAddress_, interfaceName_, takeoverFolder),
      anyNetwork_(std::move(anyNetwork)),
      supplicantControl_(std::move(supplicantControl)),
      clientFolder_(std::move(clientFolder)),
      fileFolder_(takeoverFolder) {}

void NetworkManagerOwner::ListenToSupplicant() {
  // The control connection is opened once and kept; if attaching fails it is dropped and tried
  // again on the next activation.
  if (!supplicantEvents_) {
    std::string failure;
    supplicantEvents_ = WpaControl::Open(supplicantControl_, clientFolder_, failure);
    if (supplicantEvents_ && !supplicantEvents_->Attach(failure)) supplicantEvents_.reset();
    // Without them NetworkManager's own reasons are all there is.
    if (!supplicantEvents_) return;
  }
  // Drains now, so events from earlier attempts are never credited to this one.
  supplicantEvents_->DrainEvents();  // what came before this attempt
}

bool NetworkManagerOwner::WriteCertificateFiles(const std::optional<SupplicantSettings>& supplicant,
                                                const EapCertificates& certificates,
                                                NmCertificateFiles& files, std::string& failure) {
  // The previous commit's files go first, so each commit leaves only its own.
  RemoveCertificateFiles();
  // No files are needed here: the call succeeds and `files` stays empty.
  if (!supplicant || (certificates.rootDer.empty() && certificates.clientDer.empty())) return true;
  if (fileFolder_.empty()) {
    failure = "no runtime folder ($XDG_RUNTIME_DIR) for the certificate files";
    return false;
  }
  const auto write = [&](const std::string& leaf, const std::vector<uint8_t>& bytes) {
    // For example folder "/tmp/t" and interface "wlan0" give "/tmp/t/eap-wlan0-ca.der".
    std::string path = fileFolder_ + "/eap-" + interfaceName_ + "-" + leaf;
    if (!ReplaceFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      failure = path + " cannot be written";
      // An empty path is the signal of failure, with `failure` already set.
      return std::string();
    }
    // Recorded so RemoveCertificateFiles can unlink it later.
    files_.push_back(path);
    return path;
  };
  if (!certificates.rootDer.empty()) {
    files.rootPath = write("ca.der", certificates.rootDer);
    if (files.rootPath.empty()) return false;
  }
  // A client bundle is made only for EAP-TLS with a client certificate.
  if (supplicant->eapType != kEapTypeTls || certificates.clientDer.empty()) return true;
  std::optional<ProtectedClientKey> bundle = ProtectClientKey(certificates, failure);
  if (!bundle) return false;
  files.clientPath = write("client.p12", bundle->pkcs12);
  files.clientPassword = std::move(bundle->password);
  return !files.clientPath.empty();
}

void NetworkManagerOwner::RemoveCertificateFiles() {
  // Unlink failures are ignored; the list is cleared either way.
  for (const std::string& path : files_) unlink(path.c_str());
  files_.clear();
}

// True releases autoconnect_ and always succeeds; false takes it and returns what Take reports.
bool NetworkManagerOwner::LetConnect(bool allowed, std::string& failure) {
  if (allowed) {
    autoconnect_.Release();
    return true;
  }
  return autoconnect_.Take(failure);
}

int NetworkManagerOwner::OnDeviceStateChanged(sd_bus_message* message, void* owner,
                                              sd_bus_error* /*error*/) {
  // `owner` is the `this` Activate registered with the match; a signal that does not read as three
  // u32 is ignored.
  auto& self = *static_cast<NetworkManagerOwner*>(owner);
  uint32_t state = 0;
  uint32_t previous = 0;
  uint32_t reason = 0;
  if (sd_bus_message_read(message, "uuu", &state, &previous, &reason) >= 0)
    FollowNmDeviceState(self.attempt_, self.kind_, state, reason, self.secretRequests_,
                        self.clock_.TickCount());
  return 0;
}

void NetworkManagerOwner::ReadStateChanges() {
  if (supplicantEvents_) {
    for (const std::string& line : supplicantEvents_->DrainEvents()) {
      // Lines are drained even when no connection is active, but then they are dropped.
      if (active_.empty()) continue;
      FollowNmSupplicantEvent(attempt_, kind_, line, clock_.TickCount());
      const WpaEvent event = InterpretWpaEvent(line);
      // Only the first refusal of an attempt is logged; Commit, Drop and a later success clear
      // refused_.
      if (event.kind == WpaEventKind::kRefused && !refused_) {
        refused_ = true;
        log_("NetworkManager's wpa_supplicant refused the connection: " + event.reason);
      }
    }
  }
  if (!watch_) return;
  int result = 0;
  // Dispatches every queued message, which runs OnDeviceStateChanged; an error drops the bus and
  // its match, ending the following of signals.
  while ((result = sd_bus_process(watch_.get(), nullptr)) > 0) {
  }
  if (result < 0) watch_.reset();
}

const ConnectionAttempt& NetworkManagerOwner::Attempt() {
  // Reads pending changes first, so the caller sees the latest state.
  ReadStateChanges();
  return attempt_;
}

bool NetworkManagerOwner::Commit(const PendingIntent& intent,
                                 const std::optional<SupplicantSettings>& supplicant,
                                 const EapCertificates& certificates, std::string& failure) {
  NmCertificateFiles files;
  std::optional<std::vector<NmSetting>> built;
  // The connection is built only when the files were written; either failure leaves its reason in
  // `failure`.
  if (WriteCertificateFiles(supplicant, certificates, files, failure))
    built = BuildNmConnection(intent, supplicant, files, failure);
  if (!built) {
    RemoveCertificateFiles();
    return false;
  }
  // A pending "ANY" connection from an earlier commit is dropped.
  waitingForAny_.reset();
  // A named network is activated at once; "ANY" waits until a network is picked.
  if (!intent.ssid.empty() && !Activate(*built, failure)) {
    RemoveCertificateFiles();
    return false;
  }
  refused_ = false;
  attempt_.Begin(intent.ssid, clock_.TickCount());
  kind_ = KindOfAttempt(intent, supplicant);
  secretRequests_ = 0;
  if (intent.ssid.empty()) {
    // Only what a scan since then hears counts: an access point that has
    // just gone (or taken another name) stays in the kernel's list a while.
    waitingForAny_ = std::move(built);
    // anySince_ gives pick the time since the commit; anyScanAt_ times the next scan request.
    anyMode_ = intent.infrastructureMode;
    anySince_ = anyScanAt_ = clock_.TickCount();
    log_("Scanning on " + interfaceName_ + " for the open network \"ANY\" joins");
    if (anyNetwork_.requestScan) anyNetwork_.requestScan();
  }
  return true;
}

void NetworkManagerOwner::JoinAnyWhenHeard() {
  if (!waitingForAny_ || !anyNetwork_.pick) return;
  const uint32_t now = clock_.TickCount();
  // pick gets the mode and the milliseconds since the commit.
  const std::optional<std::string> ssid = anyNetwork_.pick(anyMode_, TicksSince(now, anySince_));
  if (!ssid) {
    // While nothing is picked, a new scan is asked for once every kAnyScanEveryMs.
    if (TicksSince(now, anyScanAt_) >= kAnyScanEveryMs && anyNetwork_.requestScan) {
      anyScanAt_ = now;
      anyNetwork_.requestScan();
    }
    return;
  }
  // The settings leave waitingForAny_ before activation, so a refused activation is not tried
  // again; it fails the attempt instead.
  std::vector<NmSetting> connection = std::move(*waitingForAny_);
  waitingForAny_.reset();
  connection.push_back(NmSsidSetting(*ssid));
  log_("Any network on " + interfaceName_ + ": \"" + *ssid + "\", the strongest open one heard");
  std::string failure;
  if (!Activate(connection, failure)) {
    refused_ = true;
    attempt_.Fail(RADURU_REASON_UNKNOWN, -1, "NetworkManager did not take the connection.",
                  clock_.TickCount());
    log_("NetworkManager refused the connection: " + failure);
  }
}

bool NetworkManagerOwner::Activate(const std::vector<NmSetting>& connection, std::string& failure) {
  // Each activation opens its own bus; only a successful one keeps it as watch_, and a failure
  // drops it with its match.
  Bus bus = OpenBus(busAddress_, failure);
  if (!bus) return false;
  const std::string device = NetworkManagerDevice(bus.get(), interfaceName_, failure);
  if (device.empty()) return false;
  // The match goes ahead of the activation on the same connection, so the
  // bus applies it before the first state change can be sent.
  if (sd_bus_match_signal_async(bus.get(), nullptr, kNmService, device.c_str(), kNmDevice,
                                "StateChanged", &OnDeviceStateChanged, nullptr, this) < 0) {
    failure = "the device's state changes cannot be followed";
    return false;
  }
  // The arguments are the settings, the device, "/" for no specific object, and the options.
  Message call = NmMethod(bus.get(), kNmPath, kNmService, "AddAndActivateConnection2");
  if (!call || AppendConnection(call.get(), connection) < 0 ||
      sd_bus_message_append(call.get(), "oo", device.c_str(), "/") < 0 ||
      // Volatile: NetworkManager forgets it once it is no longer active.
      sd_bus_message_append(call.get(), "a{sv}", 1, "persist", "s", "volatile") < 0) {
    failure = "the connection could not be put into a message";
    return false;
  }
  Message reply;
  if (Call(bus.get(), call, reply, failure) < 0) return false;
  const char* saved = nullptr;
  const char* active = nullptr;
  // A reply without an active path leaves active_ empty, so Status then skips the connection's own
  // state.
  active_ = sd_bus_message_read(reply.get(), "oo", &saved, &active) >= 0 && active != nullptr
                ? active
                : "";
  // Replaces the previous watch, which stops following the older device match.
  watch_ = std::move(bus);
  ListenToSupplicant();
  std::string described;
  // Lists group.key of every setting outside "connection", never a value, and marks secret ones.
  for (const NmSetting& setting : connection)
    if (setting.group != "connection")
      described +=
          " " + setting.group + "." + setting.key + (setting.value.secret ? "=[secret]" : "");
  log_("NetworkManager connection for " + interfaceName_ + ":" + described);
  return true;
}

bool NetworkManagerOwner::Drop(std::string& failure) {
  // The pending connection and the files go even when the bus cannot be reached.
  waitingForAny_.reset();
  RemoveCertificateFiles();
  Bus bus = OpenBus(busAddress_, failure);
  if (!bus) return false;
  const std::string device = NetworkManagerDevice(bus.get(), interfaceName_, failure);
  if (device.empty()) return false;
  const std::string active = OurActiveConnection(bus.get(), device);
  active_.clear();
  refused_ = false;
  // A device without our connection counts as already dropped.
  if (active.empty()) return true;  // the user's own connection stays
  Message call = NmMethod(bus.get(), kNmPath, kNmService, "DeactivateConnection");
  if (!call || sd_bus_message_append(call.get(), "o", active.c_str()) < 0) return false;
  Message reply;
  return Call(bus.get(), call, reply, failure) >= 0;
}

void NetworkManagerOwner::ReadEvents() {
  // Polls only while a connection is ours or one is waiting to be picked.
  if (!active_.empty() || waitingForAny_) Status();
}

int NetworkManagerOwner::Status() {
  // May activate the waiting "ANY" connection before anything is read.
  JoinAnyWhenHeard();
  // Until a network is picked, the card reports it is configured.
  if (waitingForAny_) return kStatusConfigured;
  ReadStateChanges();
  std::string failure;
  Bus bus = OpenBus(busAddress_, failure);
  if (!bus) return kStatusIdle;
  if (!active_.empty()) {
    // NMActiveConnectionState: 1 activating, 2 activated, 3 deactivating, 4 deactivated;
    // a volatile connection that failed is gone at once.
    BusError error;
    uint32_t state = 0;
    const int result =
        sd_bus_get_property_trivial(bus.get(), kNmService, active_.c_str(), kActiveInterface,
                                    "State", error.get(), 'u', &state);
    // A failed read counts as gone: the volatile connection vanishes once it fails.
    if (result < 0 || state >= 3) {
      active_.clear();
      refused_ = true;
      log_("NetworkManager refused the connection: " +
           (result < 0 ? error.Describe(result) : "deactivated"));
    }
  }
  // The status when the device's connection is not ours: refused if ours was refused, else idle.
  const int notOurs = refused_ ? kStatusRefused : kStatusIdle;
  const std::string device = NetworkManagerDevice(bus.get(), interfaceName_, failure);
  if (device.empty() || OurActiveConnection(bus.get(), device).empty()) return notOurs;
  BusError error;
  uint32_t state = 0;
  if (sd_bus_get_property_trivial(bus.get(), kNmService, device.c_str(), kNmDevice, "State",
                                  error.get(), 'u', &state) < 0)
    return notOurs;
  // The device's state gives the status only while the device's active connection is ours.
  const int status = SupplicantStatusOfDeviceState(state);
  // NetworkManager tries again after its wpa_supplicant refused; a success lifts the refusal.
  if (status == WLAN_SUPPLICANT_AUTHENTICATED) refused_ = false;
  return refused_ ? kStatusRefused : status;
}

}  // namespace raduru
