/*
 * Turns the options of profiles add and edit, and of connect --ssid, into a Profile, applying the
 * profile editor's rules. BuildProfileFromOptions checks the name, SSID, network type and options
 * that would have no effect. Then, by --security, it hands off to ConfigureWep,
 * ConfigurePreSharedKey or ConfigureEap. Those read secrets from files or prompts and store them
 * through the security helpers, and CheckSecurityPage judges the result. Every step returns a
 * ProfileBuild whose exitCode separates usage errors, refusals and missing certificates, and the
 * first failure ends the build. An empty ProfileBuild means success.
 */
#include "cli/profile_options.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli/terminal_text.h"
#include "pages/model/profile_editor_rules.h"
#include "security/certificates.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "security/wep_keys.h"

namespace {

constexpr size_t kMaxSsidChars = 32;
constexpr size_t kMaxProfileNameChars = 64;

// Usage, Refused and Missing tie each kind of failure to its exit code: 1, 3 and 5.
ProfileBuild Usage(std::string message) { return {kExitUsage, std::move(message)}; }
ProfileBuild Refused(std::string message) { return {kExitInvalid, std::move(message)}; }
ProfileBuild Missing(std::string message) { return {kExitNotFound, std::move(message)}; }

// Splits on every comma and keeps empty parts, e.g. "64,,128" gives three parts, the middle one
// empty. Text without a comma gives one part.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<WepKeySize> ParseKeySize(const std::string& text) {
  if (text == "64") return WepKeySize::Bits64;
  if (text == "128") return WepKeySize::Bits128;
  return std::nullopt;
}

// One size for all four keys, or four sizes separated by commas.
std::optional<WepKeySizes> ParseKeySizes(const std::string& text) {
  const std::vector<std::string> parts = SplitCommas(text);
  // Two or three sizes are refused. For example, "128" sets all four keys to Bits128, while
  // "64,128,64,128" sets each key in turn.
  if (parts.size() != 1 && parts.size() != 4) return std::nullopt;
  WepKeySizes sizes{};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const auto size = ParseKeySize(parts[parts.size() == 1 ? 0 : i]);
    if (!size) return std::nullopt;
    sizes[i] = *size;
  }
  return sizes;
}

// The WEP key dialog: a key format, the key index, the keys (or the
// passphrase that generates them) and their sizes.
ProfileBuild ConfigureWep(const Arguments& args, Profile& profile) {
  const std::string formatName = args.Value("--key-format").value_or("ascii");
  WepKeyFormat format;
  if (formatName == "ascii")
    format = WepKeyFormat::Ascii;
  else if (formatName == "hex")
    format = WepKeyFormat::Hex;
  else if (formatName == "passphrase")
    format = WepKeyFormat::Passphrase;
  else
    return Usage("--key-format is ascii, hex or passphrase.");

  // --key-index counts from 1; DefaultKeyId below is the same key counted from 0, so --key-index 3
  // gives 2.
  const auto index = ParseNumber(args.Value("--key-index").value_or("1"), 1, 4);
  if (!index) return Usage("--key-index is 1, 2, 3 or 4.");
  const std::string bitsText = args.Value("--key-bits").value_or("64");
  const auto sizes = ParseKeySizes(bitsText);
  // A passphrase makes all four keys from one size, so four comma-separated sizes are refused in
  // that format.
  const bool oneSize = SplitCommas(bitsText).size() == 1;
  if (!sizes || (format == WepKeyFormat::Passphrase && !oneSize))
    return Usage(
        "--key-bits is 64 or 128, or four of them separated by commas (one in "
        "passphrase format).");

  WepKeySet set;
  set.DefaultKeyId = static_cast<int32_t>(*index - 1);
  std::string error;
  const std::string file = args.Value("--key-file").value_or("");
  if (format == WepKeyFormat::Passphrase) {
    auto passphrase = ReadSecret(file, "Passphrase", &error);
    if (!passphrase) return Usage(error);
    // The length is counted in bytes of the passphrase as read.
    if (passphrase->size() > kWepPassphraseMaxChars)
      return Usage("The passphrase has at most 63 characters.");
    set.Passphrase = *passphrase;
    // Only the first size is used, which is the one size the passphrase format allows.
    RegeneratePassphraseKeys(set.Passphrase, (*sizes)[0], set.Keys);
  } else if (!file.empty()) {
    auto lines = ReadSecretLines(file, &error);
    if (!lines) return Usage(error);
    // More than four lines are refused. Fewer lines fill keys from key 1 onward and leave the rest
    // as the new set holds them.
    if (lines->size() > set.Keys.size()) return Usage("The key file holds at most four keys.");
    std::copy(lines->begin(), lines->end(), set.Keys.begin());
  } else {
    // Only the default key is asked for; the other three keep what the new set holds.
    auto key = PromptSecret("Key " + std::to_string(*index));
    if (!key) return Usage("No terminal to ask for the key on; give the keys with --key-file.");
    set.Keys[set.DefaultKeyId] = *key;
  }
  // Hex key fields take hex digits only, as the dialog's key fields do; a
  // key with other characters is named with them rather than cut.
  if (format == WepKeyFormat::Hex) {
    for (size_t i = 0; i < set.Keys.size(); ++i) {
      std::string strangers;
      for (const char c : set.Keys[i]) {
        const std::string shown = Quoted(std::string(1, c));
        // Each character that is not a hex digit is named once, in the order it first appears in
        // the key.
        if (!IsHexKeyChar(c) && strangers.find(shown) == std::string::npos)
          strangers += (strangers.empty() ? "" : ", ") + shown;
      }
      if (!strangers.empty())
        return Usage("WEP key " + std::to_string(i + 1) +
                     " holds characters that are not hex digits: " + strangers + ".");
    }
  }

  // AcceptWepKeySet judges the keys against the format and the sizes. A refusal is kExitInvalid
  // with its message, and nothing is stored in the profile.
  const WepKeyCheck check = AcceptWepKeySet(set, format, *sizes);
  if (!check.accepted) return Refused(check.message);
  StoreWepKeySet(profile, set);
  return {};
}

// The WPA_PSK dialog.
ProfileBuild ConfigurePreSharedKey(const Arguments& args, bool wpa2, Profile& profile) {
  std::string error;
  auto text = ReadSecret(args.Value("--psk-file").value_or(""), "Pre-shared key", &error);
  if (!text) return Usage(error);
  PreSharedKeyCheck check = ValidatePreSharedKey(*text);
  // The placeholder keeps the stored key, and a profile made here has none:
  // judge the key it would keep rather than store an empty one as accepted.
  if (check.outcome == PreSharedKeyCheck::Outcome::KeepStored)
    check = ValidatePreSharedKey(profile.PSKKey);
  switch (check.outcome) {
    case PreSharedKeyCheck::Outcome::Reject:
      return Refused(check.text);
    case PreSharedKeyCheck::Outcome::KeepStored:
      // Reached only when the re-check also says KeepStored, which keeps the profile's current key
      // and sets the WPA or WPA2 form.
      StorePreSharedKey(profile, std::string(profile.PSKKey), wpa2);
      return {};
    case PreSharedKeyCheck::Outcome::Accept:
      StorePreSharedKey(profile, check.text, wpa2);
      return {};
  }
  return {};
}

// The CA choice of the certificate dialogs: empty for "Any", else a
// certificate of the trusted roots.
ProfileBuild ChooseCa(const Arguments& args, const CertificateStores& stores, std::string& caName) {
  caName = args.Value("--ca").value_or("");
  // No --ca means the dialog's "Any" choice and needs no lookup.
  if (caName.empty()) return {};
  const CertificateList roots = stores.EnumerateCertificates("ROOT");
  for (const std::string& id : roots.identifiers)
    if (id == caName) return {};
  return Missing("No trusted root certificate " + caName + ".");
}

// The TLS, PEAP and TTLS dialogs, then the editor's store of their values.
ProfileBuild ConfigureEap(const Arguments& args, bool wpa2, int& eapItem, Profile& profile) {
  // Without --eap the method is TLS, and eapItem is set to match so that CheckSecurityPage judges
  // the chosen item.
  const std::string methodName = args.Value("--eap").value_or("tls");
  EapSettings settings;
  settings.wpa2 = wpa2;
  if (methodName == "tls") {
    settings.method = EapMethod::Tls;
    eapItem = kEapItemTls;
  } else if (methodName == "peap") {
    settings.method = EapMethod::Peap;
    eapItem = kEapItemPeap;
  } else if (methodName == "ttls") {
    settings.method = EapMethod::Ttls;
    eapItem = kEapItemTtls;
  } else {
    return Usage("--eap is tls, peap or ttls.");
  }

  const CertificateStores stores;
  std::string caName;
  if (ProfileBuild ca = ChooseCa(args, stores, caName); ca.exitCode != kExitOk) return ca;
  settings.CAName = caName;
  settings.DomainName = args.Value("--domain").value_or("");

  if (settings.method == EapMethod::Tls) {
    const std::string certificate = args.Value("--cert").value_or("");
    std::string login = args.Value("--login").value_or("");
    if (!certificate.empty()) {
      // The personal certificate is looked up in the MY store; without a match the result is
      // kExitNotFound.
      const auto info = stores.FindCertificate(certificate, "MY");
      if (!info) return Missing("No personal certificate " + certificate + " with a private key.");
      // Choosing a certificate fills the login name as the dialog does.
      if (!args.Value("--login"))
        login = info->emailName.empty() ? info->subjectCommonName : info->emailName;
    }
    if (auto message = CheckTlsSelection(!certificate.empty(), login)) return Refused(*message);
    settings.UserCertificateName = certificate;
    settings.LoginName = login;
  } else {
    const std::string user = args.Value("--user").value_or("");
    std::string password;
    std::string confirmation;
    // With no --user no password is read, and CheckEapCredentials judges the empty user.
    if (!user.empty()) {
      const std::string file = args.Value("--password-file").value_or("");
      std::string error;
      auto typed = ReadSecret(file, "Password", &error);
      if (!typed) return Usage(error);
      password = *typed;
      confirmation = password;
      // A password read from a file counts as its own confirmation; only a non-empty password
      // typed at the terminal is asked for again.
      if (file.empty() && !password.empty()) {
        auto again = PromptSecret("Confirm Password");
        if (!again) return Usage("No terminal to confirm the password on.");
        confirmation = *again;
      }
    }
    if (auto message = CheckEapCredentials(user, password, confirmation)) return Refused(*message);
    settings.UserName = user;
    settings.WPAPassword = password;
    const std::string login = args.Value("--login").value_or("");
    // The login name defaults to the user name when --login is absent or empty.
    settings.LoginName = login.empty() ? user : login;
    if (settings.method == EapMethod::Ttls) {
      const std::string inner = args.Value("--inner").value_or("pap");
      // EAPPhase2 numbers the inner methods in the order the options list them: pap 1, chap 2,
      // ms-chap 3, ms-chapv2 4.
      if (inner == "pap")
        settings.EAPPhase2 = 1;
      else if (inner == "chap")
        settings.EAPPhase2 = 2;
      else if (inner == "ms-chap")
        settings.EAPPhase2 = 3;
      else if (inner == "ms-chapv2")
        settings.EAPPhase2 = 4;
      else
        return Usage("--inner is pap, chap, ms-chap or ms-chapv2.");
    }
  }
  StoreEapSettings(profile, settings);
  return {};
}

bool OneOf(const std::optional<std::string>& value, std::initializer_list<const char*> choices) {
  // An absent value matches no choice.
  return value && std::any_of(choices.begin(), choices.end(),
                              [&value](const char* choice) { return *value == choice; });
}

// An option that would change nothing is refused, naming what it needs,
// rather than left out of a profile that is then reported saved.
std::optional<std::string> OptionWithoutEffect(const Arguments& args,
                                               const std::optional<std::string>& security) {
  // An unknown method is named by its own message later.
  if (security && !OneOf(security, {"none", "wep", "wpa-psk", "wpa2-psk", "wpa", "wpa2"}))
    return std::nullopt;
  // With no --security at all, as when editing, all three are false. Every security option below
  // is then refused, because such options need --security even to change a stored profile.
  const bool wep = OneOf(security, {"wep"});
  const bool psk = OneOf(security, {"wpa-psk", "wpa2-psk"});
  const bool eap = OneOf(security, {"wpa", "wpa2"});
  // --eap defaults to tls here as in ConfigureEap, so --cert passes without --eap while --user
  // needs --eap peap or ttls.
  const std::optional<std::string> method = args.Value("--eap").value_or("tls");
  struct Dependent {
    const char* option;
    bool applies;
    const char* needs;
  };
  const Dependent dependents[] = {
      {"--key-format", wep, "--security wep"},
      {"--key-index", wep, "--security wep"},
      {"--key-bits", wep, "--security wep"},
      {"--key-file", wep, "--security wep"},
      {"--psk-file", psk, "--security wpa-psk or wpa2-psk"},
      {"--eap", eap, "--security wpa or wpa2"},
      {"--domain", eap, "--security wpa or wpa2"},
      {"--login", eap, "--security wpa or wpa2"},
      {"--ca", eap, "--security wpa or wpa2"},
      {"--cert", eap && OneOf(method, {"tls"}), "--security wpa or wpa2 and --eap tls"},
      {"--user", eap && OneOf(method, {"peap", "ttls"}),
       "--security wpa or wpa2 and --eap peap or ttls"},
      {"--password-file", eap && OneOf(method, {"peap", "ttls"}),
       "--security wpa or wpa2 and --eap peap or ttls"},
      {"--inner", eap && OneOf(method, {"ttls"}), "--security wpa or wpa2 and --eap ttls"},
  };
  // The first offending option in table order is named. For example, --security wpa --eap peap
  // --cert X gives "--cert has no effect without --security wpa or wpa2 and --eap tls."
  for (const Dependent& dependent : dependents)
    if (args.Value(dependent.option) && !dependent.applies)
      return std::string(dependent.option) + " has no effect without " + dependent.needs + ".";
  return std::nullopt;
}

}  // namespace

ProfileBuild BuildProfileFromOptions(const Arguments& args, const std::string& name,
                                     ProfileEdit edit, CardSession& card, Profile& profile) {
  const bool modify = edit == ProfileEdit::kModify;
  // Both limits count bytes: 64 for the name and 32 for the SSID.
  if (name.size() > kMaxProfileNameChars) return Usage("A profile name has at most 64 bytes.");
  // Editing keeps the stored SSID unless --ssid is given; a new profile without --ssid gets an
  // empty one.
  const std::string ssid = args.Value("--ssid").value_or(modify ? profile.SSID : "");
  if (ssid.size() > kMaxSsidChars) return Usage("An SSID has at most 32 bytes.");
  if (args.Flag("--adhoc") && args.Flag("--infrastructure"))
    return Usage("--adhoc and --infrastructure exclude each other.");
  // NetworkType 0 is ad hoc and 1 is infrastructure (see below). An edit keeps the stored type
  // unless --adhoc or --infrastructure is given, and a new profile is infrastructure unless
  // --adhoc is given.
  const bool adHoc = args.Flag("--adhoc") ||
                     (modify && !args.Flag("--infrastructure") && profile.NetworkType == 0);
  const std::optional<std::string> security =
      modify ? args.Value("--security") : args.Value("--security").value_or("none");
  if (auto message = OptionWithoutEffect(args, security)) return Usage(*message);

  // The editor's OK checks the name first; a new profile, or another than
  // the one applied last, may not take the name of the profile applied last.
  // Replacing the stored profile of that name changes it, as Modify does.
  const std::string lastName = card.LastAppliedName().value_or(std::string());
  // For example, with "Home" applied last, replacing or editing "Home" skips the duplicate check,
  // while a new profile named "Home" is checked against it.
  const bool checkDuplicate = edit == ProfileEdit::kNew || name != lastName;
  if (auto message = CheckProfileName(name, checkDuplicate, lastName)) return Refused(*message);

  // Only an edit builds on the caller's profile; new and replacing profiles are first filled by
  // the card's LoadProfile.
  if (!modify) card.LoadProfile("", profile);
  if (auto message = CheckGeneralPage(ssid, adHoc)) return Refused(*message);
  profile.NetworkType = adHoc ? 0 : 1;
  profile.SSID = ssid;

  // Taken from the profile as it stands, so an edit without --security is checked against its
  // stored method.
  SecurityMethod method = ShownSecurityMethod(profile);
  int eapItem = EapItemOf(profile.EAPType);
  if (!security) {
    // The stored security stays, as the editor keeps it when its page is
    // left alone; it must still suit the network type.
    if (adHoc && (method == SecurityMethod::kWpaEap || method == SecurityMethod::kWpaPsk))
      return Usage("WPA security is offered for infrastructure networks only.");
    profile.ProfileName = name;
    return {};
  }
  // From here the security is chosen anew: any stored method and EAP item are replaced by the one
  // --security names.
  method = SecurityMethod::kNone;
  eapItem = kEapItemTls;
  ProfileBuild configured;
  if (security == "none") {
    ResetSecurity(profile);
  } else if (security == "wep") {
    method = SecurityMethod::kWep;
    configured = ConfigureWep(args, profile);
  } else if (security == "wpa-psk" || security == "wpa2-psk" || security == "wpa" ||
             security == "wpa2") {
    // The editor offers WPA only for infrastructure networks.
    if (adHoc) return Usage("WPA security is offered for infrastructure networks only.");
    const bool wpa2 = security == "wpa2-psk" || security == "wpa2";
    if (security == "wpa-psk" || security == "wpa2-psk") {
      method = SecurityMethod::kWpaPsk;
      configured = ConfigurePreSharedKey(args, wpa2, profile);
    } else {
      method = SecurityMethod::kWpaEap;
      configured = ConfigureEap(args, wpa2, eapItem, profile);
    }
  } else {
    return Usage("--security is none, wep, wpa-psk, wpa2-psk, wpa or wpa2.");
  }
  if (configured.exitCode != kExitOk) return configured;
  // The final check sees the method and EAP item chosen above, together with what the configure
  // step stored.
  if (auto message = CheckSecurityPage(method, eapItem, profile)) return Refused(*message);

  // The name is set only after every check has passed; a failed build leaves it as LoadProfile or
  // the caller left it.
  profile.ProfileName = name;
  return {};
}
