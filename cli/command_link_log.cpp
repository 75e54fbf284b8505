// link-log: whether the window appends the link history to a CSV file under
// the base folder, as its settings keep it.
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "pages/model/link_recorder.h"

namespace {

// The window keeps its settings under its program's name.
constexpr const char* kWindowProgramName = "wlanutility";

}  // namespace

int RunLinkLog(CommandContext& context) {
  Output& out = context.out;
  if (auto message = context.args.RejectOptionsOutside({"--max-kib"})) {
    out.Message(*message);
    return kExitUsage;
  }
  const auto& words = context.args.Positionals();
  const std::string action = words.size() > 1 ? words[1] : "";
  const std::optional<std::string> maxText = context.args.Value("--max-kib");
  // --max-kib is parsed only when given; a value that is not a number, or lies outside 4 to
  // 1048576, leaves maxKiB empty, and the usage check below catches that through maxText.
  const std::optional<long> maxKiB = maxText ? ParseNumber(*maxText, 4, 1048576) : std::nullopt;
  if (words.size() > 2 || (action != "on" && action != "off" && !action.empty()) ||
      (maxText && !maxKiB)) {
    out.Message("wlan-cli link-log [on|off] [--max-kib 4-1048576]");
    return kExitUsage;
  }
  const SettingsStore settings(kWindowProgramName);
  // A setting is written only when it was asked for, so with no action and no --max-kib nothing is
  // written and the command just reports. The || stops at the first write that fails.
  if ((!action.empty() &&
       !settings.WriteInt(kLinkHistorySection, "CsvLog", action == "on" ? 1 : 0)) ||
      (maxKiB &&
       !settings.WriteInt(kLinkHistorySection, "CsvLogMaxKiB", static_cast<int>(*maxKiB)))) {
    out.Message("The setting could not be stored.");
    return kExitFailed;
  }
  // The values are read back from the store rather than taken from the arguments, so the report
  // also shows settings that earlier runs stored.
  const LinkCsvLogSetting setting = ReadLinkCsvLogSetting(settings);
  const std::string path = LinkCsvLogPath();
  if (out.json()) {
    out.Document(Json{{"linkLog", setting.enabled ? "on" : "off"},
                      {"file", path},
                      {"maxBytes", setting.maxBytes}});
  } else {
    // maxBytes is shown in KiB by integer division, so 4096 bytes reads as 4 KiB.
    out.Line(std::string("Link history CSV log: ") + (setting.enabled ? "on" : "off") + ", " +
             path + ", rotated at " + std::to_string(setting.maxBytes / 1024) +
             " KiB (the window reads this when it starts).");
  }
  return kExitOk;
}
