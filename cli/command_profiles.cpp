/*
 * Implements the profiles command family. RunProfiles hands export, import, share, secrets and QR
 * adds to their own handlers, checks the words and options, then routes list, show, add, edit and
 * remove to the functions here. List and Show turn stored records into table rows and labelled
 * fields, and SecurityFields spells out the security settings in words without any key or
 * password. Show and Store share LoadStored to tell a missing record from a key-locked or damaged
 * one. Remove checks the name and the live connection before asking the library to delete.
 */
#include <algorithm>
#include <optional>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/profile_options.h"
#include "cli/profile_saving.h"
#include "cli/profile_transfer.h"
#include "cli/terminal_text.h"
#include "nic/ndis.h"
#include "pages/model/profile_editor_rules.h"
#include "pages/model/profile_rows.h"
#include "security/wep_keys.h"

namespace {

// Prints the message and returns the usage exit code, so each caller can return in one line.
int Usage(Output& out, const std::string& message) {
  out.Message(message);
  return kExitUsage;
}

// Maps the stored EAP type number to its name; any number outside 1 to 4 gives an empty text,
// which then shows as an empty EAP Type field.
const char* EapName(uint32_t eapType) {
  switch (eapType) {
    case 1:
      return "LEAP";
    case 2:
      return "PEAP";
    case 3:
      return "TLS";
    case 4:
      return "TTLS";
    default:
      return "";
  }
}

// Numbers not listed here, zero included, fall through to PAP.
const char* InnerMethodName(uint32_t phase2) {
  switch (phase2) {
    case 2:
      return "CHAP";
    case 3:
      return "MS-CHAP";
    case 4:
      return "MS-CHAPv2";
    default:
      return "PAP";
  }
}

// One shown setting: its JSON key, its label in the text form, its value.
struct Field {
  std::string key;
  std::string label;
  std::string value;
};

// What the Security page would show, in words; keys and passwords never.
std::vector<Field> SecurityFields(const Profile& profile) {
  std::vector<Field> fields;
  switch (ShownSecurityMethod(profile)) {
    case SecurityMethod::kNone:
      fields.push_back({"security", "Security:", "None"});
      break;
    case SecurityMethod::kWep: {
      fields.push_back({"security", "Security:", "WEP"});
      // Only the format inputs are copied into a WepKeySet so that InferKeyFormat can choose the
      // label; no key text is put into any field.
      WepKeySet set;
      set.Keys = profile.Keys;
      set.DefaultKeyId = profile.DefaultKeyId;
      set.IsAlpha = profile.IsAlpha;
      set.IsUsePassphrase = profile.IsUsePassphrase;
      fields.push_back(
          {"keyFormat", "Key Format:", std::string(WepKeyFormatLabel(InferKeyFormat(set)))});
      // DefaultKeyId counts from 0 while the label counts from 1, so id 0 shows as Key 1.
      fields.push_back(
          {"keyIndex", "Key Index:", "Key " + std::to_string(profile.DefaultKeyId + 1)});
      // Collects the 1-based numbers of the slots that hold a key, comma-separated: keys in slots
      // 0 and 2 give "1,3", and no keys give an empty text.
      std::string present;
      for (size_t i = 0; i < profile.Keys.size(); ++i)
        if (!profile.Keys[i].empty())
          present += (present.empty() ? "" : ",") + std::to_string(i + 1);
      fields.push_back({"keysSet", "Keys Set:", present});
      break;
    }
    case SecurityMethod::kWpaPsk:
      // Only the WPA2-PSK auth mode gets that name; any other mode under this method shows as
      // WPA-PSK.
      fields.push_back(
          {"security", "Security:",
           profile.AuthenMode == ndis::Ndis802_11AuthModeWPA2PSK ? "WPA2-PSK" : "WPA-PSK"});
      break;
    case SecurityMethod::kWpaEap:
      fields.push_back({"security", "Security:",
                        profile.AuthenMode == ndis::Ndis802_11AuthModeWPA2 ? "WPA2" : "WPA"});
      fields.push_back({"eap", "EAP Type:", EapName(profile.EAPType)});
      fields.push_back({"domain", "Server / Domain Name:", profile.DomainName});
      fields.push_back({"login", "Login Name:", profile.LoginName});
      // Type 3 (TLS) identifies the user by certificate; every other type shows a user name
      // instead.
      if (profile.EAPType == 3) {
        fields.push_back({"certificate", "Certificate:", profile.UserCertificateName});
      } else {
        fields.push_back({"user", "User Name:", profile.UserName});
      }
      // The inner method is shown only for type 4 (TTLS).
      if (profile.EAPType == 4)
        fields.push_back({"inner", "Authentication:", InnerMethodName(profile.EAPPhase2)});
      // An empty CA name is shown as Any.
      fields.push_back({"ca", "Trusted CA:", profile.CAName.empty() ? "Any" : profile.CAName});
      break;
  }
  return fields;
}

int List(CommandContext& context) {
  CardSession& card = context.session.card();
  const auto names = card.ProfileNames();
  // A failed listing is an error, which keeps it apart from an empty list that prints nothing or
  // an empty table.
  if (!names) {
    context.out.Message("The adapter library did not list the profiles.");
    return kExitFailed;
  }
  if (context.args.Flag("--names")) {
    // One a line and escaped, so that any bytes a name holds reach a script
    // or the shell's completion as data, and decode back to the same name.
    for (const std::string& name : SortProfileNames(*names)) context.out.Line(TerminalText(name));
    return kExitOk;
  }
  Json list = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (const std::string& name : SortProfileNames(*names)) {
    Profile profile;
    // Records that need a key or are damaged still get a table row, with a placeholder in the SSID
    // column and the other columns left empty. In JSON they get a flag in place of their settings.
    const ProfileRow row = StoredProfileRow(card, name, profile);
    // Shown by the name it is stored under, never as if it were a profile.
    if (row.needsKey) {
      list.push_back({{"name", name}, {"needsKey", true}});
      rows.push_back({name, kNeedsKeyText, "", ""});
      continue;
    }
    if (row.damaged) {
      list.push_back({{"name", name}, {"damaged", true}});
      rows.push_back({name, kDamagedRecordText, "", ""});
      continue;
    }
    list.push_back({{"name", row.name},
                    {"ssid", row.ssid},
                    {"networkType", row.networkType},
                    {"encryption", row.encryption}});
    rows.push_back({row.name, row.ssid, row.networkType, row.encryption});
  }
  // Both lists are filled in the same loop, so the JSON and table forms hold the same profiles in
  // the same sorted order.
  if (context.out.json())
    context.out.Document(list);
  else
    context.out.Table({"Profile Name", "SSID", "Network Type", "Encryption"}, rows);
  return kExitOk;
}

// The stored profile `name`, or the message and exit code why not.
std::optional<std::pair<int, std::string>> LoadStored(CardSession& card, const std::string& name,
                                                      Profile& profile) {
  // If the load fails and the name is not in the listing, the profile is missing. A failed load of
  // a listed name, or a loaded profile holding out-of-range values, falls through to the key and
  // damage checks below.
  if (!card.LoadProfile(name, profile)) {
    const std::vector<std::string> names = card.ProfileNames().value_or(std::vector<std::string>{});
    if (std::find(names.begin(), names.end(), name) == names.end())
      return std::make_pair(kExitNotFound, "No profile named " + Quoted(name) + ".");
  } else if (!HoldsValuesOutOfRange(profile)) {
    // Empty means the profile loaded with values in range, and the caller goes on with it.
    return std::nullopt;
  }
  // A listed record whose key is absent is reported before the general damage message, together
  // with how to recover it.
  if (card.ProfileNeedsKey(name))
    return std::make_pair(kExitFailed,
                          "The key of the stored profile " + Quoted(name) +
                              " is not in the keyring (it was reset, or is locked): unlock it, "
                              "or store the profile again with its key (profiles add --replace).");
  return std::make_pair(kExitFailed, "The stored profile " + Quoted(name) + " is damaged.");
}

int Show(CommandContext& context, const std::string& name) {
  Profile profile;
  // Each refusal carries its own exit code: not found for a missing name, failed for a locked or
  // damaged record.
  if (auto refused = LoadStored(context.session.card(), name, profile)) {
    context.out.Message(refused->second);
    return refused->first;
  }
  // The four general fields come first, then the security fields, in the same order for both
  // output forms.
  const ProfileRow row = MakeProfileRow(profile);
  std::vector<Field> fields = {{"name", "Profile Name:", row.name},
                               {"ssid", "SSID:", row.ssid},
                               {"networkType", "Network Type:", row.networkType},
                               {"encryption", "Encryption:", row.encryption}};
  const auto security = SecurityFields(profile);
  fields.insert(fields.end(), security.begin(), security.end());
  if (context.out.json()) {
    Json document = Json::object();
    // Every key built in this function and in SecurityFields is distinct, so no JSON member
    // overwrites another.
    for (const Field& field : fields) document[field.key] = field.value;
    context.out.Document(document);
  } else {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Field& field : fields) lines.emplace_back(field.label, field.value);
    context.out.Fields(lines);
  }
  return kExitOk;
}

// "add" stores a new profile: a name stored already, in any letter case, is
// refused unless --replace is given, and then keeps the stored spelling.
// "edit" changes a stored profile in place under the editor's modify rules.
int Store(CommandContext& context, const std::string& name, ProfileEdit edit) {
  CardSession& card = context.session.card();
  // A failed listing counts as no names, so add goes on as a new profile and edit tries the name
  // exactly as typed.
  const std::vector<std::string> names = card.ProfileNames().value_or(std::vector<std::string>{});
  const std::optional<std::string> stored = StoredNameLike(names, name);
  Profile profile;
  // Edit starts from the stored profile, so that record must load cleanly first; add starts from
  // an empty Profile.
  if (edit == ProfileEdit::kModify) {
    if (auto refused = LoadStored(card, stored.value_or(name), profile)) {
      context.out.Message(refused->second);
      return refused->first;
    }
  } else if (stored && !context.args.Flag("--replace")) {
    // The arguments are well formed, so this returns the invalid exit code, not the usage code.
    context.out.Message("A profile named " + Quoted(*stored) +
                        " is stored already: give --replace to replace it, or change it with "
                        "wlan-cli profiles edit.");
    return kExitInvalid;
  }
  const std::string storedName = stored.value_or(name);
  // Add over a stored profile goes on as kReplace, so BuildProfileFromOptions knows that a record
  // exists under storedName.
  if (stored && edit == ProfileEdit::kNew) edit = ProfileEdit::kReplace;
  const ProfileBuild build = BuildProfileFromOptions(context.args, storedName, edit, card, profile);
  if (build.exitCode != kExitOk) {
    context.out.Message(build.message);
    return build.exitCode;
  }
  // SaveRefusal returns a message when the save is refused; empty means the profile was saved.
  if (auto refused = SaveRefusal(card, profile)) {
    context.out.Message(*refused);
    return kExitFailed;
  }
  if (context.out.json())
    context.out.Document(Json{{"saved", storedName}});
  else
    context.out.Line("Profile " + Quoted(storedName) + " saved.");
  return kExitOk;
}

int Remove(CommandContext& context, const std::string& name) {
  Session& session = context.session;
  ManagerSession& card = session.card();
  // A damaged record can be removed too.
  const std::vector<std::string> names = card.ProfileNames().value_or(std::vector<std::string>{});
  // This is an exact match on the listed names and does not load the record, so a damaged record
  // is still found.
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    context.out.Message("No profile named " + Quoted(name) + ".");
    return kExitNotFound;
  }
  // The profile the card is connected with stays.
  const std::optional<std::string> lastApplied = card.LastAppliedName();
  bool connected = false;
  // Status is read only when the adapter is usable; otherwise the card counts as not connected and
  // any listed profile may be removed.
  if (session.IsAdapterUsable()) {
    card.RefreshStatus();
    connected = card.StatusRecord().mediaState == ndis::NdisMediaStateConnected;
  }
  // Comparing with an empty optional is false, so when no profile was last applied the removal
  // goes ahead.
  if (connected && name == lastApplied) {
    context.out.Message("Profile " + Quoted(name) + " is connected now and cannot be deleted.");
    return kExitInvalid;
  }
  if (!card.RemoveProfile(name)) {
    context.out.Message("Profile " + Quoted(name) +
                        " was not removed: the adapter library refused to delete it.");
    return kExitFailed;
  }
  if (context.out.json())
    context.out.Document(Json{{"removed", name}});
  else
    context.out.Line("Profile " + Quoted(name) + " removed.");
  return kExitOk;
}

}  // namespace

// With no action word the command lists the profiles.
int RunProfiles(CommandContext& context) {
  const auto& words = context.args.Positionals();
  const std::string action = words.size() > 1 ? words[1] : "list";
  if (action == "export") return RunProfilesExport(context);
  if (action == "import") return RunProfilesImport(context);
  if (action == "share") return RunProfilesShare(context);
  if (action == "secrets") return RunProfileSecrets(context);
  // Add with --from-qr goes to its own handler before the word-count and option checks here.
  if (action == "add" && context.args.Value("--from-qr")) return RunProfilesAddFromQr(context);
  const bool named = action == "show" || action == "add" || action == "edit" || action == "remove";
  if (!named && action != "list")
    return Usage(context.out, "Unknown profiles action " + action + ".");
  // Show, add, edit and remove take exactly one name after the action word.
  if (named && words.size() != 3)
    return Usage(context.out, "wlan-cli profiles " + action + " NAME");
  if (!named && words.size() > 2) return Usage(context.out, "wlan-cli profiles list");

  // Add and edit share one option list. Its last slot is --replace for add and a repeat of --ssid
  // for edit, so edit never accepts --replace. List accepts only --names, and show and remove pass
  // an empty text in its place.
  const auto misplaced =
      action == "add" || action == "edit"
          ? context.args.RejectOptionsOutside(
                {"--ssid", "--adhoc", "--infrastructure", "--security", "--key-format",
                 "--key-index", "--key-bits", "--key-file", "--psk-file", "--eap", "--user",
                 "--password-file", "--domain", "--login", "--ca", "--cert", "--inner",
                 action == "add" ? "--replace" : "--ssid"})
          : context.args.RejectOptionsOutside({action == "list" ? "--names" : ""});
  if (misplaced) return Usage(context.out, *misplaced);

  if (action == "list") return List(context);
  if (action == "show") return Show(context, words[2]);
  if (action == "add") return Store(context, words[2], ProfileEdit::kNew);
  if (action == "edit") return Store(context, words[2], ProfileEdit::kModify);
  // Only remove can reach this line, having passed the named-action check.
  return Remove(context, words[2]);
}
