// Whether the card's profile store moved since the last look, so that a tick
// reads the stored profiles only when they may read differently. A session
// that cannot tell says it moved every time.
#pragma once

#include <cstdint>
#include <optional>

#include "nic/card_session.h"

class ProfileStoreWatch {
 public:
  explicit ProfileStoreWatch(CardSession& card) : card_(card) {}

  // Ask before reading the profiles: a write that comes between the two then
  // moves the next look's stamp.
  bool Moved() { return MovedTo(card_.ProfileStoreStamp()); }
  // The same, from a stamp read already: one look can serve several readers
  // that read the store one after another.
  bool MovedTo(std::optional<uint64_t> stamp) {
    const bool moved = !stamp || stamp != seen_;
    seen_ = stamp;
    return moved;
  }
  // The next look says the store moved.
  void Forget() { seen_.reset(); }

 private:
  CardSession& card_;
  std::optional<uint64_t> seen_;
};
