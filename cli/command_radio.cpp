/*
 * Reports or switches the radio on adapters of the one kind that has a radio switch. It reads the
 * switch state, sets the switch when on or off is given, and stores the matching driver parameter
 * so the state lasts after a restart. It then checks the state it read against the request.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "nic/radio_switch.h"
#include "platform/radio_setting.h"

int RunRadio(CommandContext& context) {
  Output& out = context.out;
  if (auto message = context.args.RejectOptionsOutside({})) {
    out.Message(*message);
    return kExitUsage;
  }
  const auto& words = context.args.Positionals();
  const std::string action = words.size() > 1 ? words[1] : "";
  if (words.size() > 2 || (action != "on" && action != "off" && !action.empty())) {
    out.Message("wlan-cli radio [on|off]");
    return kExitUsage;
  }
  CUINICManager& manager = context.session.manager();
  // Other adapter kinds are refused before anything is read or written.
  if (manager.AdapterKind() != kAdapterKindJv) {
    out.Message("This adapter has no radio switch.");
    return kExitFailed;
  }

  RadioSwitch radio;
  // The switch is read first, so that with no action the report shows the current state.
  radio.Read(manager);
  if (!action.empty()) {
    if (!radio.Set(manager, action == "on")) {
      out.Message("The card refused to switch its radio " + action + ".");
      return kExitFailed;
    }
    if (!StoreRadioSetting(manager, RadioSettingValue(radio.state()))) {
      out.Message(std::string("The radio is ") + (radio.state() != 0 ? "on" : "off") +
                  ", but the driver parameter that keeps it so after a restart could not be "
                  "written.");
      return kExitFailed;
    }
  }
  const bool on = radio.state() != 0;
  // If the state after setting differs from the one asked for, the command fails even though the
  // card accepted the switch.
  if (!action.empty() && on != (action == "on")) {
    out.Message(std::string("The radio is still ") + (on ? "on" : "off") + ".");
    return kExitFailed;
  }
  if (out.json())
    out.Document(Json{{"radio", on ? "on" : "off"}});
  else
    out.Line(on ? "Radio is on." : "Radio is off.");
  return kExitOk;
}
