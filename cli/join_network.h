// "connect --ssid": joining a network in one step. The network's security
// comes from the site survey, the key or password from a file or a prompt,
// and the profile is stored before it is applied as "connect NAME" applies
// one.
#pragma once

#include <optional>
#include <string>

#include "cli/commands.h"

// The message when an option given does not go with connect --ssid.
std::optional<std::string> RejectJoinOptions(const Arguments& args);

// Surveys the air for --ssid, builds a profile for the strongest network of
// that name with the profile editor's rules, and stores it under --name or
// the SSID, which `name` receives. kExitOk, or the exit code after a message.
int StoreProfileForSurveyedNetwork(CommandContext& context, std::string& name);
