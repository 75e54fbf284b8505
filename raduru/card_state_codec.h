// The card's device state as the text kept in the shared card store, and
// back. The text is read from a file that any process of the user may have
// written (or a crash may have cut), so every value is checked against the
// scenario before the card uses it: an index past a list, an unknown state or
// a byte string of the wrong length is a fault, never a card in a state no
// run could reach.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "raduru/card_state.h"

namespace raduru {

inline constexpr int kStoredCardFormat = 1;

// What the stored state is valid for, and its time base.
struct StoredCardHeader {
  int format = kStoredCardFormat;
  std::string bootId;    // MachineBootId() of the writer
  std::string scenario;  // Scenario::fingerprint
  uint64_t cardMs = 0;   // the card's age when written
  uint32_t tick = 0;     // the clock's tick at that moment
};

struct StoredCard {
  StoredCardHeader header;
  nlohmann::json card;  // the device state, for DecodeCardState
};

// The device state alone, in one canonical form: two states are equal when
// their texts are.
std::string EncodeCardState(const CardState& state);
// The stored text: the header and EncodeCardState's text.
std::string EncodeStoredCard(const StoredCardHeader& header, std::string_view encodedState);

// Splits a stored text into header and state; nothing, with `fault` set,
// when it is not one.
std::optional<StoredCard> ParseStoredCard(std::string_view text, std::string* fault);

// Puts the decoded device state into `state`, which must be a card of the
// scenario the header names (its lists sized by the scenario), whose timeline
// has `timelineLength` entries and whose age is `cardMs`. On a fault returns
// false with `fault` set and leaves `state` as it was.
bool DecodeCardState(const nlohmann::json& card, size_t timelineLength, uint64_t cardMs,
                     CardState& state, std::string* fault);

}  // namespace raduru
