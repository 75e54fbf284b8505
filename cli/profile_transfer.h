// "profiles export", "profiles import", "profiles share" and
// "profiles add --from-qr": profiles that move between computers and tools.
#pragma once

#include "cli/commands.h"

// wlan-cli profiles export FILE [NAME...] [--with-secrets]
int RunProfilesExport(CommandContext& context);
// wlan-cli profiles import FILE [--replace] [--partial]
int RunProfilesImport(CommandContext& context);
// wlan-cli profiles share NAME
int RunProfilesShare(CommandContext& context);
// wlan-cli profiles add [NAME] --from-qr TEXT|- [--replace] [--partial]
int RunProfilesAddFromQr(CommandContext& context);
