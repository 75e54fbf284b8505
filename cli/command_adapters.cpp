/*
 * Lists the adapters the card session reports, as a table or a JSON array, with the exit code
 * telling whether there is any adapter.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "nic/adapter_selection.h"
#include "platform/bytes.h"

int RunAdapters(CommandContext& context) {
  // The command has no options of its own, so only the global ones pass.
  if (auto message = context.args.RejectOptionsOutside({})) {
    context.out.Message(*message);
    return kExitUsage;
  }
  ManagerSession& card = context.session.card();
  const int count = card.CountAdapters();
  Json list = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < count; ++i) {
    NicInfo info{};
    // An adapter that cannot be described is left out, but the others keep their own indexes in
    // the "#" column.
    if (!card.DescribeAdapter(i, info)) continue;
    const std::string entry = AdapterEntryText(info);
    list.push_back({{"index", i},
                    {"entry", entry},
                    {"name", FromFixed(info.AdapterName)},
                    {"kind", info.AdapterKind},
                    {"driverVersion", FromFixed(info.DriverVersion)},
                    {"driverDate", FromFixed(info.DriverDate)}});
    rows.push_back({std::to_string(i), entry, FromFixed(info.AdapterName),
                    std::to_string(info.AdapterKind), FromFixed(info.DriverVersion),
                    FromFixed(info.DriverDate)});
  }
  // In JSON an empty array is still written, and the message follows it.
  if (context.out.json())
    context.out.Document(list);
  else if (count > 0)
    context.out.Table({"#", "Adapter", "Name", "Kind", "Driver Version", "Driver Date"}, rows);
  // This tests the count, not the rows: if every description fails, the table is empty yet the
  // exit code is still kExitOk.
  if (count <= 0) {
    // One line, so a script sees at once that there is nothing to drive.
    context.out.Message("No adapter found.");
    return kExitNoAdapter;
  }
  return kExitOk;
}
