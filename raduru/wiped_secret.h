// Secrets are zeroed before their memory is given back, so that a later
// allocation, a core file or swap does not show them.
#pragma once

#include <string.h>  // explicit_bzero, which the compiler may not drop

#include <cstdint>
#include <string>
#include <vector>

namespace raduru {

// The whole capacity: a string moved from keeps a short text in its own
// buffer beyond its new, empty size.
inline void WipeSecret(std::string& text) {
  text.resize(text.capacity());
  explicit_bzero(text.data(), text.size());
  text.clear();
}

inline void WipeSecret(std::vector<uint8_t>& bytes) {
  if (bytes.capacity() == 0) return;  // no buffer: nothing to zero, and no null to hand on
  bytes.resize(bytes.capacity());
  explicit_bzero(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace raduru
