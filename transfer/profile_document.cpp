/*
 * Writes profiles as one JSON document and reads such a document back as imported networks.
 * Writing walks each profile's fields in row order, skips fields that do not travel (and secret
 * ones unless asked) and spells text that is not UTF-8 as a hex object. Reading bounds the bytes,
 * the nesting and the count of values, checks format, version and profile count, then rebuilds
 * each entry from defaults in ReadProfile. Text moves through TextValue and TextOf, numbers
 * through each field's pack and unpack after RowValueFault has checked them. A bad entry refuses
 * only its own profile, while a bad document gives nothing with a fault.
 */
#include "transfer/profile_document.h"

#include <limits>

#include "nic/interface_records.h"
#include "pages/model/profile_rows.h"
#include "platform/bytes.h"
#include "platform/checked_json.h"
#include "platform/utf8.h"
#include "profiles/profile_defaults.h"
#include "profiles/profile_fields.h"
#include "transfer/profile_values.h"
#include "transfer/text_values.h"

namespace {

using Json = nlohmann::ordered_json;

// The document, its list of profiles, a profile, a text spelt in hex:
// deeper is not a document of ours.
constexpr size_t kMaxDepth = 4;
// A profile is some 75 fields, a text spelt in hex two values more; far
// fewer values than this in a document of kMaxDocumentProfiles.
constexpr size_t kMaxDocumentValues = 1 << 16;

// Walks the text one sequence at a time; a zero length marks a byte that starts no valid sequence,
// so one such byte anywhere sends the whole text as hex. Empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = Utf8SequenceLength(text, at, code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// JSON holds UTF-8 only; an SSID is any bytes. Text that is not UTF-8 goes
// as {"hex": "..."} so that it comes back byte for byte.
Json TextValue(const std::string& text) {
  if (IsUtf8(text)) return text;
  return Json{
      {"hex", UpperHex(ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()))}};
}

// Takes a plain string, or an object whose one and only member is hex with a string that ParseHex
// accepts; an object with another member beside hex, a number or an array gives nothing.
std::optional<std::string> TextOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  const auto hex = value.is_object() && value.size() == 1 ? value.find("hex") : value.end();
  std::vector<uint8_t> bytes;
  if (hex == value.end() || !hex->is_string() || !ParseHex(hex->get<std::string>(), bytes))
    return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

// WepReq is worked out from the default key on packing and never read back.
bool Travels(const ProfileField& field) {
  // Text needs no pack or unpack; a number field without unpack could be written but never read
  // back, so it stays out both ways.
  return field.type == WLAN_FIELD_TYPE_TEXT || field.unpack != nullptr;
}

// Only sorts an entry's keys into known and unmapped; the comparison is exact, so a key differing
// in case, or naming a field that does not travel, counts as unmapped.
const ProfileField* FieldNamed(std::string_view name) {
  for (const ProfileField& field : ProfileFields())
    if (field.name == name && Travels(field)) return &field;
  return nullptr;
}

// Reads one value into `profile`; the reason when it does not fit its row.
std::optional<std::string> TakeValue(const ProfileField& field, const nlohmann::json& value,
                                     Profile& profile) {
  const std::string name(field.name);
  if (field.type == WLAN_FIELD_TYPE_TEXT) {
    auto text = TextOf(value);
    if (!text) return name + " is not a text";
    field.text(profile) = std::move(*text);
    return std::nullopt;
  }
  // A negative, fractional or text value fails is_number_unsigned; 4294967296 passes it but
  // exceeds 32 bits, so both tests are needed before the narrowing get.
  if (!value.is_number_unsigned() || value.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
    return name + " is not a whole number from 0 to 4294967295";
  const auto number = value.get<uint32_t>();
  // The profile being built is passed as the defaults; it began from LoadDefaultProfile, which
  // supplies the threshold bounds the check uses.
  if (auto fault = RowValueFault(field, number, profile)) return fault;
  field.unpack(profile, number);
  return std::nullopt;
}

ImportedNetwork ReadProfile(const nlohmann::json& entry, size_t index) {
  ImportedNetwork imported;
  // Counted from one for the reader, e.g. index 0 is profile 1; the name is added in parentheses
  // when it reads as text.
  imported.source = "profile " + std::to_string(index + 1);
  Profile& profile = imported.profile;
  // Defaults first, so a field absent from the entry keeps its default value.
  LoadDefaultProfile(profile);
  if (!entry.is_object()) {
    imported.refused = "it is not an object of fields";
    return imported;
  }
  if (auto name = entry.find("ProfileName"); name != entry.end())
    if (auto text = TextOf(*name)) imported.source += " (" + *text + ")";
  // In row order, since a row may depend on the rows before it.
  for (const ProfileField& field : ProfileFields()) {
    const auto value = entry.find(std::string(field.name));
    if (value == entry.end() || !Travels(field)) continue;
    // A field whose present test fails on what has been read so far is skipped with its value; its
    // key is still known, so it is not reported unmapped.
    if (field.present != nullptr && !field.present(profile)) continue;
    if (auto fault = TakeValue(field, *value, profile)) {
      imported.refused = *fault;
      return imported;
    }
  }
  // Unknown keys are collected, not refused; StoreImportedNetwork decides with its partial flag
  // whether they block storing.
  for (const auto& [key, value] : entry.items())
    if (FieldNamed(key) == nullptr) imported.unmapped.push_back("field " + key);
  // These three checks each overwrite refused, so the last failing one gives the reason: values
  // out of range win over a missing name, which wins over text that does not fit.
  if (auto fault = TextThatDoesNotFit(profile)) imported.refused = *fault;
  if (profile.ProfileName.empty()) imported.refused = "it has no ProfileName";
  if (HoldsValuesOutOfRange(profile))
    imported.refused = "it holds values no profile has (a key index, mode or switch out of range)";
  return imported;
}

}  // namespace

std::string ProfileDocumentText(const std::vector<Profile>& profiles, bool withSecrets) {
  Json list = Json::array();
  for (const Profile& stored : profiles) {
    // Each profile is copied before its fields are read through the same accessors that reading
    // uses to write.
    Profile profile = stored;
    Json entry = Json::object();
    for (const ProfileField& field : ProfileFields()) {
      // With withSecrets false the secret fields are left out altogether, so a reader keeps their
      // defaults; the withSecrets member records which way it was written.
      if (!Travels(field) || (!withSecrets && IsSecretField(field.name))) continue;
      if (field.type == WLAN_FIELD_TYPE_TEXT)
        entry[std::string(field.name)] = TextValue(field.text(profile));
      else
        entry[std::string(field.name)] = field.pack(profile);
    }
    list.push_back(std::move(entry));
  }
  // ordered_json keeps these keys in this order and each entry's fields in row order, so the same
  // profiles give the same text.
  const Json document = {{"format", kProfileDocumentFormat},
                         {"version", kProfileDocumentVersion},
                         {"withSecrets", withSecrets},
                         {"profiles", std::move(list)}};
  return document.dump(2) + "\n";
}

bool LooksLikeProfileDocument(std::string_view text) {
  // Only a leading brace after blanks is checked; any other JSON object is routed here and then
  // refused by the format check.
  const std::string_view start = TrimBlanks(text);
  return !start.empty() && start.front() == '{';
}

std::optional<std::vector<ImportedNetwork>> ReadProfileDocument(std::string_view text,
                                                                std::string& fault) {
  // The size is checked before parsing, so the parser never sees more than
  // kMaxProfileDocumentBytes.
  if (text.size() > kMaxProfileDocumentBytes) {
    fault = "it is larger than " + std::to_string(kMaxProfileDocumentBytes) + " bytes";
    return std::nullopt;
  }
  // A profile's text spelt as hex sits at depth 4 (document, list, profile, hex object), the
  // deepest that kMaxDepth allows.
  const auto document = ParseCheckedJson(text, kMaxDepth, fault, kMaxDocumentValues);
  if (!document) return std::nullopt;
  const auto format = document->find("format");
  // The format must equal the string exactly; a number or any other type compares unequal and is
  // refused the same way.
  if (!document->is_object() || format == document->end() || *format != kProfileDocumentFormat) {
    fault = std::string("it is not a document of ") + kProfileDocumentFormat;
    return std::nullopt;
  }
  const auto version = document->find("version");
  if (version == document->end() || !version->is_number_unsigned()) {
    fault = "it has no version";
    return std::nullopt;
  }
  // Versions from 1 up to the current one are all read by the same code; 0 and anything later are
  // refused.
  if (version->get<uint64_t>() == 0) {
    fault = "its version 0 is none this program wrote";
    return std::nullopt;
  }
  if (version->get<uint64_t>() > static_cast<uint64_t>(kProfileDocumentVersion)) {
    fault = "it was written by a later version (" + version->dump() + ") of this program";
    return std::nullopt;
  }
  const auto profiles = document->find("profiles");
  if (profiles == document->end() || !profiles->is_array()) {
    fault = "it has no list of profiles";
    return std::nullopt;
  }
  if (profiles->size() > kMaxDocumentProfiles) {
    fault = "it holds more than " + std::to_string(kMaxDocumentProfiles) + " profiles";
    return std::nullopt;
  }
  std::vector<ImportedNetwork> imported;
  // Each entry is read on its own; a broken one comes back refused rather than failing the
  // document, so the others still import.
  for (size_t i = 0; i < profiles->size(); ++i) imported.push_back(ReadProfile((*profiles)[i], i));
  return imported;
}
