/*
 * Turns a fixed-layout record into one "Name=value" log line. A static table gives each field's
 * place and kind, and DescribeFields reads each place from the record by that kind and joins the
 * non-empty results in table order. A secret field is never read past its first byte, so a key's
 * value cannot reach the line.
 */
#include "raduru/log_descriptions.h"

#include <vector>

#include "nic/interface_records.h"

namespace raduru {
namespace {

// Numbers always take 4 bytes read with ReadU32LE, so the table gives only their offset.
LoggedField Number(const char* name, size_t offset) {
  return {name, {offset, 4}, LoggedAs::kNumber};
}
LoggedField Text(const char* name, size_t offset, size_t size) {
  return {name, {offset, size}, LoggedAs::kText};
}
LoggedField Secret(const char* name, size_t offset, size_t size) {
  return {name, {offset, size}, LoggedAs::kSecret};
}

// The fields of the supplicant configuration that say what the supplicant
// was asked to do; settings whose meaning is the library's own are left out.
const std::vector<LoggedField>& SupplicantFields() {
  using namespace supplicant_config;
  // A function-local static, built on the first call and returned by reference afterwards. The
  // order here is the order of the log line, not the order of the record.
  static const std::vector<LoggedField> fields = {
      Text("SSID", kSsid, kSsidSize),
      Number("NetworkType", kNetworkType),
      Number("Channel", kChannel),
      Number("DataRate", kDataRate),
      Number("PowerMode", kPowerMode),
      Number("SupplicantOption", kSupplicantOption),
      Number("UsePrivacy", kUsePrivacy),
      Number("8021XEnabled", k8021XEnabled),
      Number("DefaultKeyIndex", kDefaultKeyIndex),
      Secret("DefaultKey", kDefaultKey, kDefaultKeySize),
      Number("KeyIsText", kKeyIsText),
      Number("WPAEnabled", kWpaEnabled),
      Number("EAPType", kEapType),
      Number("EAPPhase2", kEapPhase2),
      Number("EncryptionStatus", kEncryptionStatus),
      Number("AuthenticationMode", kAuthenticationMode),
      Secret("PSKKey", kPskKey, kLongTextSize),
      Text("UserCertificate", kUserCertificate, kLongTextSize),
      Text("CAName", kCaName, kLongTextSize),
      Text("DomainName", kDomainName, kShortTextSize),
      Text("LoginName", kLoginName, kShortTextSize),
      Text("UserName", kUserName, kShortTextSize),
      Secret("Password", kPassword, kShortTextSize),
  };
  return fields;
}

}  // namespace

std::string DescribeFields(std::span<const LoggedField> fields, ByteSpan record) {
  std::string line;
  for (const LoggedField& field : fields) {
    std::string value;
    switch (field.as) {
      case LoggedAs::kNumber:
        // Zero counts as unset and is dropped, so a field whose value is 0 never appears in the
        // line.
        if (const uint32_t number = ReadU32LE(record, field.place.offset); number != 0)
          value = std::to_string(number);
        break;
      case LoggedAs::kText:
        if (std::string text = ReadFixedText(record, field.place.offset, field.place.size);
            !text.empty())
          value = "\"" + text + "\"";
        break;
      case LoggedAs::kSecret:
        // Only whether it is set; its first byte is all that is looked at.
        if (ReadU8(record, field.place.offset) != 0) value = kSecretMark;
        break;
    }
    // Example: an SSID of "lab", a NetworkType of 1 and a PSKKey whose first byte is non-zero
    // give: SSID="lab", NetworkType=1, PSKKey=********.
    if (value.empty()) continue;
    if (!line.empty()) line += ", ";
    line += field.name + "=" + value;
  }
  return line;
}

// Which fields appear, and in what order, comes only from SupplicantFields().
std::string DescribeSupplicantConfig(ByteSpan record) {
  return DescribeFields(SupplicantFields(), record);
}

}  // namespace raduru
