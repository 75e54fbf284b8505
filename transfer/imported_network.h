// A network read from a file of ours or of another tool, as a profile ready
// to be stored, with what did not carry over.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profiles/profile.h"

struct ImportedNetwork {
  // Where it stood in the file, as messages name it ("network block 2").
  std::string source;
  Profile profile;
  // Settings the profile cannot hold: the network is stored without them
  // only when the user says so.
  std::vector<std::string> unmapped;
  // Why it cannot become a profile at all (a key of the wrong length, an
  // SSID too long): never stored.
  std::optional<std::string> refused;
};
