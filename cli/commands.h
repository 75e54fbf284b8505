// The companion's subcommands. Each returns the process exit code.
#pragma once

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/session.h"

inline constexpr const char* kAdapterNotUsableMessage = "The adapter is not usable.";

// scan, connect, disconnect and radio run only once main has found the
// adapter usable.
struct CommandContext {
  Session& session;
  const Arguments& args;
  Output& out;
  // Whether the --adapter selection succeeded (status still reports without one).
  bool selected = false;
};

int RunAdapters(CommandContext& context);
int RunStatus(CommandContext& context);
int RunScan(CommandContext& context);
int RunProfiles(CommandContext& context);
// profiles secrets: where profile secrets are kept, and moving them.
int RunProfileSecrets(CommandContext& context);
int RunConnect(CommandContext& context);
int RunDisconnect(CommandContext& context);
int RunRadio(CommandContext& context);
int RunMonitor(CommandContext& context);
int RunLinkLog(CommandContext& context);
