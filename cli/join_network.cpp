/*
 * Joins a surveyed network by turning what the Site Survey shows for it into the options of
 * profiles add. StoreProfileForSurveyedNetwork surveys the air and picks the strongest entry with
 * the given SSID. SecurityOption maps that entry's encryption text to a --security value. The
 * entry's security and ad-hoc type are added to the caller's arguments, and the result goes
 * through BuildProfileFromOptions and SaveRefusal like any other profile. The name out-parameter
 * is filled early and may change to the stored spelling, so it is set on failure paths too.
 */
#include "cli/join_network.h"

#include <algorithm>

#include "cli/exit_codes.h"
#include "cli/profile_options.h"
#include "cli/profile_saving.h"
#include "cli/survey.h"
#include "cli/terminal_text.h"
#include "pages/model/site_survey_row.h"

namespace {

// The --security of profiles add for what the Site Survey list shows.
std::optional<std::string> SecurityOption(const std::string& encryption) {
  // Any other encryption text gives nullopt, which the caller turns into kExitInvalid.
  if (encryption == "None") return "none";
  if (encryption == "WEP") return "wep";
  if (encryption == "WPA-PSK") return "wpa-psk";
  if (encryption == "WPA2-PSK") return "wpa2-psk";
  if (encryption == "WPA") return "wpa";
  if (encryption == "WPA2") return "wpa2";
  return std::nullopt;
}

std::string SsidOf(const BssEntry& entry) {
  // When ssidLength is larger than the bytes the entry holds, only the held bytes are used, so the
  // copy never runs past the buffer.
  const size_t length = std::min<size_t>(entry.ssidLength, entry.ssid.size());
  return std::string(entry.ssid.begin(), entry.ssid.begin() + static_cast<ptrdiff_t>(length));
}

}  // namespace

std::optional<std::string> RejectJoinOptions(const Arguments& args) {
  return args.RejectOptionsOutside({"--ssid", "--name", "--timeout", "--replace", "--key-format",
                                    "--key-index", "--key-bits", "--key-file", "--psk-file",
                                    "--eap", "--user", "--password-file", "--domain", "--login",
                                    "--ca", "--cert", "--inner"});
}

int StoreProfileForSurveyedNetwork(CommandContext& context, std::string& name) {
  Output& out = context.out;
  Session& session = context.session;
  // The caller must have given --ssid: the optional is dereferenced without a check.
  const std::string ssid = *context.args.Value("--ssid");
  name = context.args.Value("--name").value_or(ssid);

  const std::vector<BssEntry> entries = SurveyTheAir(session);
  const BssEntry* strongest = nullptr;
  // The comparison is strict, so among entries of equal RSSI the first one surveyed is kept.
  for (const BssEntry& entry : entries)
    if (SsidOf(entry) == ssid && (strongest == nullptr || entry.rssi > strongest->rssi))
      strongest = &entry;
  if (strongest == nullptr) {
    out.Message("No network named " + Quoted(ssid) + " is in the air (see wlan-cli scan).");
    return kExitNotFound;
  }
  const SiteSurveyRow row =
      BuildSiteSurveyRow(*strongest, session.Capabilities().extendedScanEntries != 0);
  const auto security = SecurityOption(row.encryption);
  if (!security) {
    out.Message("The network " + Quoted(ssid) + " uses " + row.encryption +
                ", which a profile cannot hold.");
    return kExitInvalid;
  }

  CardSession& card = session.card();
  // If the card cannot list its profiles, the list is taken as empty, and no --replace check can
  // stop the save.
  const std::vector<std::string> names = card.ProfileNames().value_or(std::vector<std::string>{});
  const std::optional<std::string> stored = StoredNameLike(names, name);
  if (stored && !context.args.Flag("--replace")) {
    out.Message("A profile named " + Quoted(*stored) +
                " is stored already: give --replace to replace it, or --name to choose another "
                "name, or connect to it with wlan-cli connect NAME.");
    return kExitInvalid;
  }
  // A replace keeps the spelling of the stored name that StoredNameLike matched, and the caller
  // receives that spelling.
  name = stored.value_or(name);
  // The options built here carry the surveyed --security in addition to the user's key, password
  // or EAP options, so the editor's usual checks apply to them.
  Arguments options = context.args.With("--security", *security);
  // A survey row whose image is 0 is stored as an ad-hoc profile, which also makes any WPA
  // security refused later.
  if (row.image == 0) options = options.WithFlag("--adhoc");
  Profile profile;
  const ProfileBuild build = BuildProfileFromOptions(
      options, name, stored ? ProfileEdit::kReplace : ProfileEdit::kNew, card, profile);
  if (build.exitCode != kExitOk) {
    out.Message(build.message);
    return build.exitCode;
  }
  if (auto refused = SaveRefusal(card, profile)) {
    out.Message(*refused);
    return kExitFailed;
  }
  // In JSON mode the save is reported only through the exit code.
  if (!out.json())
    out.Line("Profile " + Quoted(name) + " saved for " + row.encryption + " network " +
             Quoted(ssid) + ".");
  return kExitOk;
}
