/*
 * Runs the status command: checks --samples (1 to kMaxSamples, default 1), collects a report
 * averaged over that many samples, prints it as JSON or as fields, and exits kExitOk only when the
 * report says the adapter is usable.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/status_report.h"

namespace {

constexpr long kMaxSamples = 3600;

}  // namespace

int RunStatus(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--samples"})) {
    context.out.Message(*message);
    return kExitUsage;
  }
  const auto samples = ParseNumber(context.args.Value("--samples").value_or("1"), 1, kMaxSamples);
  if (!samples) {
    context.out.Message("--samples is a number from 1 to 3600.");
    return kExitUsage;
  }
  const StatusReport report = CollectStatus(context.session, context.selected, *samples);
  if (context.out.json())
    context.out.Document(StatusJson(report));
  else
    PrintStatus(context.out, report);
  if (report.usable) return kExitOk;
  // The not-usable message follows only a successful selection; when selection failed, main has
  // already printed why.
  if (context.selected) context.out.Message(kAdapterNotUsableMessage);
  return kExitNoAdapter;
}
