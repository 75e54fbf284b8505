/*
 * Turns a card's device state into JSON text and reads it back, checking every value before any of
 * it is used. Encoding builds nlohmann objects whose field names match the decoders, and writes
 * byte strings as upper-case hex. Decoding goes through Fields, a wrapper over JsonObjectReader
 * that throws Fault at the first failed check, so the decoders read as straight-line code. Only
 * ParseStoredCard and DecodeCardState catch Fault, and they report the JsonFaults message.
 * ParseStoredCard splits the header from the card JSON. DecodeCardState then fills a copy of the
 * caller's scenario-sized state and hands it back only when every check passed.
 */
#include "raduru/card_state_codec.h"

#include <algorithm>
#include <array>
#include <span>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/checked_json.h"

namespace raduru {
namespace {

using Json = nlohmann::json;

// 1 << 20 is 1048576 bytes, the most a decoded scan list may hold.
constexpr size_t kMaxScanListBytes = 1 << 20;
constexpr size_t kMaxEventText = 1024;
// The longest SSID, in bytes, that an attempt's ssid or an adapter's wantedSsid may decode to.
constexpr size_t kMaxSsidLength = 32;
// The deepest the state goes is five levels (card.adapters[].settings).
constexpr size_t kMaxStoredCardDepth = 8;
// Limit, in bytes, on each of the header's boot and scenario texts.
constexpr size_t kMaxHeaderText = 256;
// Given to every JsonFaults here, so each fault message from this codec carries the same source.
constexpr const char* kSource = "card state";

// Thrown once the first fault is recorded in the JsonFaults; the decoders
// below read as straight-line code and the entry points catch it.
struct Fault {};

// Used on the result of a reader call or a plain condition; a false result unwinds to the entry
// point's catch.
void Check(bool ok) {
  if (!ok) throw Fault{};
}

// Maps an event kind to its stored name; the same table serves NameOf when encoding and the
// find_if in DecodeEvents.
struct EventName {
  BackendEventKind kind;
  const char* name;
};
constexpr EventName kEventNames[] = {
    {BackendEventKind::kAdapterRemoved, "adapterRemoved"},
    {BackendEventKind::kAdapterArrived, "adapterArrived"},
    {BackendEventKind::kMediaConnected, "mediaConnected"},
    {BackendEventKind::kMediaDisconnected, "mediaDisconnected"},
};

// A kind missing from kEventNames encodes with the fallback name, and no table entry carries that
// name, so DecodeEvents refuses it.
const char* NameOf(BackendEventKind kind) {
  for (const EventName& entry : kEventNames)
    if (entry.kind == kind) return entry.name;
  return "";
}

// The checked reader's fields, every one required: a stored state is
// written whole, so a missing field is a fault.
class Fields {
 public:
  // Fails at once when the value is not an object, so every Fields that exists wraps an object.
  // `place` is the path shown in fault messages.
  Fields(const Json& object, std::string place, JsonFaults& faults)
      : reader_(object, std::move(place), faults), faults_(faults) {
    Check(reader_.IsObject());
  }

  // The object at `name`, read with the same faults.
  Fields Object(const char* name) const { return Fields(Get(name), Place(name), faults_); }
  // `index` must be below list.size(). Callers take the list from Array, which checked its length,
  // and loop only below that size.
  Fields Item(const Json& list, const char* name, size_t index) const {
    return Fields(list[index], JsonItem(Place(name), index), faults_);
  }

  // Only checks that the field is present; the value may be of any type, null included, which is
  // how the optional fields are told apart.
  const Json& Get(const char* name) const {
    Check(reader_.Require(name));
    return reader_.At(name);
  }
  std::string Place(const char* name) const { return reader_.PathOf(name); }
  [[noreturn]] void Fail(const char* name, const std::string& what) const {
    reader_.Fail(name, what);
    throw Fault{};
  }

  // Takes a whole number from 0 to `max` inclusive; anything else records a fault and throws.
  uint64_t Unsigned(const char* name, uint64_t max) const {
    uint64_t value = 0;
    Check(reader_.Require(name) && reader_.Unsigned(name, max, value));
    return value;
  }
  // Goes through the int64 range check, so a negative number fails `min` and UINT32_MAX still
  // fits. For example, fragmentationThreshold 255 fails the minimum of 256.
  uint32_t Unsigned32(const char* name, uint32_t min, uint32_t max) const {
    return static_cast<uint32_t>(Signed(name, min, max));
  }
  int64_t Signed(const char* name, int64_t min, int64_t max) const {
    int64_t value = 0;
    Check(reader_.Require(name) && reader_.Number(name, min, max, value));
    return value;
  }
  std::string Text(const char* name, size_t maxBytes) const {
    std::string text;
    Check(reader_.Require(name) && reader_.Text(name, maxBytes, text));
    return text;
  }
  bool Bool(const char* name) const {
    bool value = false;
    Check(reader_.Require(name) && reader_.Bool(name, value));
    return value;
  }
  // The hex reader enforces `maxLength`, and the minimum is checked here with its own message.
  // Passing equal bounds demands an exact length.
  std::vector<uint8_t> Bytes(const char* name, size_t minLength, size_t maxLength) const {
    std::vector<uint8_t> bytes;
    Check(reader_.Require(name) && reader_.HexBytes(name, maxLength, bytes));
    if (bytes.size() < minLength)
      Fail(name, "shorter than " + std::to_string(minLength) + " bytes");
    return bytes;
  }
  // Asks Bytes for exactly N bytes, so the copy always fills `out`.
  template <size_t N>
  void FixedBytes(const char* name, std::array<uint8_t, N>& out) const {
    const std::vector<uint8_t> bytes = Bytes(name, N, N);
    std::copy(bytes.begin(), bytes.end(), out.begin());
  }
  // One byte per network, each with no bits outside `mask`.
  std::vector<uint8_t> Verdicts(const char* name, size_t networks, uint8_t mask) const {
    std::vector<uint8_t> verdicts = Bytes(name, networks, networks);
    // For example, with a mask of 0b0011 a byte 0b0100 has a bit outside the mask and is a fault.
    for (uint8_t verdict : verdicts)
      if ((verdict & ~mask) != 0) Fail(name, "holds an unknown verdict");
    return verdicts;
  }
  // Returns a reference into the parsed JSON, so it is valid only while the object given to the
  // constructor lives. A null result means the reader refused the type or the length.
  const Json& Array(const char* name, size_t minLength, size_t maxLength) const {
    Check(reader_.Require(name));
    const Json* list = reader_.Array(name, minLength, maxLength);
    Check(list != nullptr);
    return *list;
  }
  // Every entry a whole number from 0 to `max`.
  template <typename T, size_t N>
  void Numbers(const char* name, uint64_t max, std::array<T, N>& out) const {
    // An exact length of N, so each index below N exists.
    const Json& list = Array(name, N, N);
    for (size_t i = 0; i < N; ++i) {
      // is_number_unsigned is checked first, so a negative, fractional or non-number entry fails
      // before get<uint64_t>() reads it. The cast to T comes only after the check against `max`.
      if (!list[i].is_number_unsigned() || list[i].get<uint64_t>() > max)
        Fail(name, "holds an entry that is not a whole number from 0 to " + std::to_string(max));
      out[i] = static_cast<T>(list[i].get<uint64_t>());
    }
  }

 private:
  // The reader over this one object; it decides presence, type and range for each field.
  JsonObjectReader reader_;
  // Shared by every Fields made through Object and Item, so a fault deep inside an adapter lands
  // in the JsonFaults the entry point reports.
  JsonFaults& faults_;
};

// transmitKey is written as null when unset; DecodeSettings reads null back as unset.
Json EncodeSettings(const CardSettings& settings) {
  return {{"infrastructureMode", settings.infrastructureMode},
          {"authenticationMode", settings.authenticationMode},
          {"encryptionStatus", settings.encryptionStatus},
          {"powerMode", settings.powerMode},
          {"fragmentationThreshold", settings.fragmentationThreshold},
          {"rtsThreshold", settings.rtsThreshold},
          {"networkTypeInUse", settings.networkTypeInUse},
          {"beaconPeriod", settings.beaconPeriod},
          {"atimWindow", settings.atimWindow},
          {"dsConfigKHz", settings.dsConfigKHz},
          {"desiredRates", UpperHex(settings.desiredRates)},
          {"wepKeyLengths", UpperHex(settings.wepKeyLengths)},
          {"transmitKey", settings.transmitKey ? Json(*settings.transmitKey) : Json(nullptr)}};
}

// Within what the card's OID sets accept; the adapter's own start-up values
// (network type, channel) also pass.
CardSettings DecodeSettings(const Fields& fields, const CardAdapter& adapter) {
  // The upper bounds come from ndis enumeration constants. Plain ranges are used elsewhere:
  // fragmentationThreshold 256 to 2346, rtsThreshold 0 to 2347, beaconPeriod 1 to 0xFFFF.
  CardSettings settings;
  settings.infrastructureMode =
      fields.Unsigned32("infrastructureMode", 0, ndis::Ndis802_11AutoUnknown);
  settings.authenticationMode =
      fields.Unsigned32("authenticationMode", 0, ndis::Ndis802_11AuthModeWPA2PSK);
  settings.encryptionStatus =
      fields.Unsigned32("encryptionStatus", 0, ndis::Ndis802_11Encryption3KeyAbsent);
  settings.powerMode = fields.Unsigned32("powerMode", 0, ndis::Ndis802_11PowerModeFast_PSP);
  settings.fragmentationThreshold = fields.Unsigned32("fragmentationThreshold", 256, 2346);
  settings.rtsThreshold = fields.Unsigned32("rtsThreshold", 0, 2347);
  settings.networkTypeInUse = fields.Unsigned32("networkTypeInUse", 0, UINT32_MAX);
  // A network type passes if the adapter's config supports it, or if it equals the config's own
  // networkTypeInUse even when that type is unsupported.
  if (!SupportsNetworkType(*adapter.config, settings.networkTypeInUse) &&
      settings.networkTypeInUse != adapter.config->networkTypeInUse)
    fields.Fail("networkTypeInUse", "a type the adapter does not use");
  settings.beaconPeriod = fields.Unsigned32("beaconPeriod", 1, 0xFFFF);
  settings.atimWindow = fields.Unsigned32("atimWindow", 0, 0xFFFF);
  settings.dsConfigKHz = fields.Unsigned32("dsConfigKHz", 0, UINT32_MAX);
  // The same rule for frequency: tunable channels pass, and so does the adapter's first frequency.
  if (!adapter.channels.CanTune(settings.dsConfigKHz) &&
      settings.dsConfigKHz != adapter.channels.FirstFrequencyKHz())
    fields.Fail("dsConfigKHz", "a frequency the adapter cannot tune");
  fields.FixedBytes("desiredRates", settings.desiredRates);
  fields.FixedBytes("wepKeyLengths", settings.wepKeyLengths);
  // Each slot must be 0 or one of 5, 13 or 16; any other length, say 10, is a fault.
  for (uint8_t length : settings.wepKeyLengths)
    if (length != 0 && length != 5 && length != 13 && length != 16)
      fields.Fail("wepKeyLengths", "holds a length no WEP key has");
  // Null leaves transmitKey unset; otherwise the value must be 0 to 3.
  if (!fields.Get("transmitKey").is_null())
    settings.transmitKey = static_cast<uint8_t>(fields.Unsigned("transmitKey", 3));
  return settings;
}

// ssid and detail are raw bytes kept in strings. Hex carries any byte value, where the JSON text
// fields would replace bytes that are not UTF-8.
Json EncodeAttempt(const ConnectionAttempt& attempt) {
  return {{"number", attempt.number},
          {"step", attempt.step},
          {"reason", attempt.reason},
          {"code", attempt.code},
          {"ssid", UpperHex(std::span(reinterpret_cast<const uint8_t*>(attempt.ssid.data()),
                                      attempt.ssid.size()))},
          {"detail", UpperHex(std::span(reinterpret_cast<const uint8_t*>(attempt.detail.data()),
                                        attempt.detail.size()))},
          {"stepStartMs", attempt.stepStartMs},
          {"durationsMs", attempt.durationsMs}};
}

ConnectionAttempt DecodeAttempt(const Fields& fields, uint64_t cardMs) {
  // One byte short of the outcome's Detail array, which leaves room for the NUL that CopyText
  // writes. A decoded detail therefore fits without being cut.
  constexpr size_t kMaxDetail = sizeof(RaduruConnectionOutcome{}.Detail) - 1;
  ConnectionAttempt attempt;
  attempt.number = static_cast<uint32_t>(fields.Unsigned("number", UINT32_MAX));
  attempt.step = static_cast<uint32_t>(fields.Unsigned("step", RADURU_STEP_COUNT - 1));
  attempt.reason =
      static_cast<uint32_t>(fields.Unsigned("reason", RADURU_REASON_SECURITY_MISMATCH));
  // -1 is the value Reach and Succeed store for "no code".
  attempt.code = static_cast<int32_t>(fields.Signed("code", -1, UINT16_MAX));
  const std::vector<uint8_t> ssid = fields.Bytes("ssid", 0, kMaxSsidLength);
  attempt.ssid.assign(ssid.begin(), ssid.end());
  const std::vector<uint8_t> detail = fields.Bytes("detail", 0, kMaxDetail);
  attempt.detail.assign(detail.begin(), detail.end());
  // A step cannot have started after the card's age, `cardMs`.
  attempt.stepStartMs = fields.Unsigned("stepStartMs", cardMs);
  fields.Numbers("durationsMs", UINT32_MAX, attempt.durationsMs);
  return attempt;
}

// link and supplicant status go out as ints; DecodeAdapter casts them back after a range check.
// wantedSsid is null when there is none.
Json EncodeAdapter(const CardAdapter& adapter) {
  const CardSupplicant& supplicant = adapter.supplicant;
  Json wanted = nullptr;
  if (adapter.wantedSsid)
    wanted = UpperHex(std::span(reinterpret_cast<const uint8_t*>(adapter.wantedSsid->data()),
                                adapter.wantedSsid->size()));
  return {{"present", adapter.present},
          {"hardwareRadio", adapter.hardwareRadio},
          {"softwareRadio", adapter.softwareRadio},
          {"settings", EncodeSettings(adapter.settings)},
          {"wepVerdicts", UpperHex(adapter.wepVerdicts)},
          {"wantedSsid", wanted},
          {"link", static_cast<int>(adapter.link)},
          {"target", adapter.target},
          {"linkSettings", EncodeSettings(adapter.linkSettings)},
          {"linkDueMs", adapter.linkDueMs},
          {"linkRate", adapter.linkRate},
          {"connectedSinceMs", adapter.connectedSinceMs},
          {"connectedBeforeMs", adapter.connectedBeforeMs},
          {"supplicant",
           {{"created", supplicant.created},
            {"configured", supplicant.configured},
            {"status", static_cast<int>(supplicant.status)},
            {"dueMs", supplicant.dueMs},
            {"verdicts", UpperHex(supplicant.verdicts)}}},
          {"scanList", UpperHex(adapter.scanList)},
          {"ipSettings", UpperHex(adapter.ipSettings)},
          {"attempt", EncodeAttempt(adapter.attempt)}};
}

// `adapter` is already the scenario's adapter, with config and channels set, which DecodeSettings
// reads. Fields are decoded before the checks that relate them: wantedSsid, link and target come
// first, then the joining rules.
void DecodeAdapter(const Fields& fields, size_t networks, uint64_t cardMs, CardAdapter& adapter) {
  adapter.present = fields.Bool("present");
  adapter.hardwareRadio = fields.Bool("hardwareRadio");
  adapter.softwareRadio = fields.Bool("softwareRadio");
  adapter.settings = DecodeSettings(fields.Object("settings"), adapter);
  adapter.wepVerdicts = fields.Verdicts("wepVerdicts", networks, kWepKeyOpens);
  // The adapter comes in holding a previous state, so the old wanted SSID must go before the null
  // case leaves it empty.
  adapter.wantedSsid.reset();
  if (!fields.Get("wantedSsid").is_null()) {
    const std::vector<uint8_t> ssid = fields.Bytes("wantedSsid", 0, kMaxSsidLength);
    adapter.wantedSsid = std::string(ssid.begin(), ssid.end());
  }
  adapter.link =
      static_cast<Link>(fields.Unsigned("link", static_cast<uint64_t>(Link::kConnected)));
  // Ranges from kOwnAdHoc up to the last network index. With 3 networks the most is 2; the
  // negative values are the adapter's special targets.
  adapter.target = static_cast<int>(
      fields.Signed("target", CardAdapter::kOwnAdHoc, static_cast<int64_t>(networks) - 1));
  // The card only ever joins with a wanted network, and holds a target
  // exactly while it joins or is joined.
  const bool joining = adapter.link != Link::kIdle && adapter.link != Link::kSearching;
  if (adapter.link != Link::kIdle && !adapter.wantedSsid)
    fields.Fail("link", "a link without a wanted network");
  if (joining != (adapter.target != CardAdapter::kNoTarget))
    fields.Fail("target", "does not fit the link");
  // Authentication needs a real network index. A negative target, even if it fits the link, is
  // refused here.
  if (adapter.link == Link::kAwaitingAuthentication && adapter.target < 0)
    fields.Fail("target", "authenticating without a network");
  adapter.linkSettings = DecodeSettings(fields.Object("linkSettings"), adapter);
  // kNeverDue is the largest allowed value and stands for "not scheduled".
  adapter.linkDueMs = fields.Unsigned("linkDueMs", kNeverDue);
  adapter.linkRate = static_cast<uint8_t>(fields.Unsigned("linkRate", 0xFF));
  // Both connection times are ages of the card, so neither may pass `cardMs`.
  adapter.connectedSinceMs = fields.Unsigned("connectedSinceMs", cardMs);
  adapter.connectedBeforeMs = fields.Unsigned("connectedBeforeMs", cardMs);

  const Fields supplicantFields = fields.Object("supplicant");
  CardSupplicant& supplicant = adapter.supplicant;
  supplicant.created = supplicantFields.Bool("created");
  supplicant.configured = supplicantFields.Bool("configured");
  supplicant.status = static_cast<SupplicantState>(
      supplicantFields.Unsigned("status", static_cast<uint64_t>(SupplicantState::kAuthenticated)));
  supplicant.dueMs = supplicantFields.Unsigned("dueMs", kNeverDue);
  // Supplicant verdict bytes may use any bit in the union of these five flags, one byte per
  // network.
  supplicant.verdicts = supplicantFields.Verdicts(
      "verdicts", networks,
      kPskOpens | kAccountOpens | kEapUserKnown | kEapByCertificate | kServerUntrusted);

  // At least ndis::kBssidListItems bytes and at most 1 MiB.
  adapter.scanList = fields.Bytes("scanList", ndis::kBssidListItems, kMaxScanListBytes);
  fields.FixedBytes("ipSettings", adapter.ipSettings);
  adapter.attempt = DecodeAttempt(fields.Object("attempt"), cardMs);
}

// lastEvent is read first because it caps each event number. Numbers must rise strictly and
// `previous` starts at 0, so 0 is refused. With lastEvent 9, the sequence 3, 5, 9 passes, while 5,
// 5 or 10 fails.
void DecodeEvents(const Fields& fields, size_t adapters, CardState& state) {
  state.lastEvent = fields.Unsigned("lastEvent", UINT64_MAX);
  // Every event names one of the adapters, so a card without any has none.
  const Json& events = fields.Array("recentEvents", 0, adapters == 0 ? 0 : kRecentEventCount);
  state.recentEvents.clear();
  uint64_t previous = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const Fields event = fields.Item(events, "recentEvents", i);
    CardEvent decoded;
    decoded.number = event.Unsigned("number", state.lastEvent);
    if (decoded.number <= previous) event.Fail("number", "out of order");
    previous = decoded.number;
    const Json& kind = event.Get("kind");
    // Compares the JSON value with each name; a kind that is not a string never matches.
    const auto* name = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                    [&](const EventName& entry) { return kind == entry.name; });
    if (name == std::end(kEventNames)) event.Fail("kind", "not an event the card keeps");
    decoded.kind = name->kind;
    decoded.adapter = static_cast<size_t>(event.Unsigned("adapter", adapters - 1));
    decoded.text = event.Text("text", kMaxEventText);
    state.recentEvents.push_back(std::move(decoded));
  }
}

}  // namespace

// nlohmann::json keeps object keys in sorted order, and dump(-1) adds no whitespace. One state
// therefore always yields the same text, which is what makes comparing texts meaningful.
std::string EncodeCardState(const CardState& state) {
  Json networks = Json::array();
  for (const CardNetwork& network : state.networks)
    networks.push_back({{"present", network.present}, {"signalDbm", network.signalDbm}});
  Json adapters = Json::array();
  for (const CardAdapter& adapter : state.adapters) adapters.push_back(EncodeAdapter(adapter));
  Json events = Json::array();
  for (const CardEvent& event : state.recentEvents)
    events.push_back({{"number", event.number},
                      {"kind", NameOf(event.kind)},
                      {"adapter", event.adapter},
                      {"text", event.text}});
  const Json card = {{"networks", networks},
                     {"adapters", adapters},
                     {"timelineDone", state.timelineDone},
                     {"lastEvent", state.lastEvent},
                     {"recentEvents", events}};
  // Texts come from the scenario and the card; bytes that are not UTF-8 are
  // replaced rather than refused, so a state can always be written.
  return card.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Splices the already encoded state text in as it is, so the card part keeps EncodeCardState's
// exact bytes. The line ends with a newline.
std::string EncodeStoredCard(const StoredCardHeader& header, std::string_view encodedState) {
  const Json head = {{"format", header.format},
                     {"boot", header.bootId},
                     {"scenario", header.scenario},
                     {"cardMs", header.cardMs},
                     {"tick", header.tick}};
  return "{\"header\":" + head.dump(-1, ' ', false, Json::error_handler_t::replace) +
         ",\"card\":" + std::string(encodedState) + "}\n";
}

// Checks the text in two stages. ParseCheckedJson checks syntax with nesting limited to
// kMaxStoredCardDepth, and Fields checks the header. The card part is kept as raw JSON, since it
// can only be checked against a scenario with DecodeCardState.
std::optional<StoredCard> ParseStoredCard(std::string_view text, std::string* fault) {
  std::string syntax;
  const std::optional<Json> root = ParseCheckedJson(text, kMaxStoredCardDepth, syntax);
  if (!root) {
    // A syntax fault is reported with the same source prefix that JsonFaults gives to field
    // faults.
    if (fault != nullptr) *fault = std::string(kSource) + ": " + syntax;
    return std::nullopt;
  }
  JsonFaults faults(kSource);
  try {
    const Fields fields(*root, "", faults);
    const Fields head = fields.Object("header");
    StoredCard stored;
    // Bounded by INT32_MAX, so the cast to int cannot change the value.
    stored.header.format = static_cast<int>(head.Unsigned("format", INT32_MAX));
    stored.header.bootId = head.Text("boot", kMaxHeaderText);
    stored.header.scenario = head.Text("scenario", kMaxHeaderText);
    stored.header.cardMs = head.Unsigned("cardMs", UINT64_MAX);
    stored.header.tick = static_cast<uint32_t>(head.Unsigned("tick", UINT32_MAX));
    stored.card = fields.Get("card");
    return stored;
  } catch (const Fault&) {
    if (fault != nullptr) *fault = faults.message();
  }
  return std::nullopt;
}

// Works on a copy and moves it into `state` only after every field passed. A Fault anywhere leaves
// the caller's state exactly as it was.
bool DecodeCardState(const Json& card, size_t timelineLength, uint64_t cardMs, CardState& state,
                     std::string* fault) {
  JsonFaults faults(kSource);
  try {
    CardState decoded = state;
    const Fields fields(card, "card", faults);
    // List lengths come from the scenario-built state, and the stored lists must match them
    // exactly.
    const size_t networkCount = decoded.networks.size();
    const size_t adapterCount = decoded.adapters.size();
    const Json& networks = fields.Array("networks", networkCount, networkCount);
    for (size_t i = 0; i < networkCount; ++i) {
      const Fields network = fields.Item(networks, "networks", i);
      decoded.networks[i].present = network.Bool("present");
      // -255 to 255 inclusive.
      decoded.networks[i].signalDbm = static_cast<int32_t>(network.Signed("signalDbm", -255, 255));
    }
    const Json& adapters = fields.Array("adapters", adapterCount, adapterCount);
    for (size_t i = 0; i < adapterCount; ++i)
      DecodeAdapter(fields.Item(adapters, "adapters", i), networkCount, cardMs,
                    decoded.adapters[i]);
    // Can equal timelineLength, meaning every timeline entry has run, but never more.
    decoded.timelineDone = static_cast<size_t>(fields.Unsigned("timelineDone", timelineLength));
    // Runs after the adapters are decoded, since each event's adapter index is bounded by
    // adapterCount.
    DecodeEvents(fields, adapterCount, decoded);
    state = std::move(decoded);
    return true;
  } catch (const Fault&) {
    if (fault != nullptr) *fault = faults.message();
  }
  return false;
}

}  // namespace raduru
