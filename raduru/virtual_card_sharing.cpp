// The card shared between processes: taking in another process's changes,
// storing this one's, and the events a change brings for every process.
#include "raduru/card_state_codec.h"
#include "raduru/virtual_card.h"

namespace raduru {
namespace {

// A stored time base older than this is renewed, so that the 32-bit tick it
// is counted from never wraps past it.
constexpr uint64_t kRenewTimeBaseMs = 24ull * 60 * 60 * 1000;
constexpr uint32_t kClockWrapHalf = 0x80000000u;

}  // namespace

void VirtualCard::Begin(Access access) {
  AdvanceClock();
  if (store_ == nullptr) {
    RunDue();
    return;
  }
  // The call every status round makes: nothing changed elsewhere and nothing
  // is due, so no lock and no file.
  if (access == Access::kRead && !store_->Changed() && NextDue().at > nowMs_ &&
      nowMs_ - storedMs_ < kRenewTimeBaseMs)
    return;
  lock_.emplace(*store_);
  if (store_->Changed()) Load();
  RunDue();
}

bool VirtualCard::End() {
  bool stored = true;
  if (lock_) {
    stored = Save();
    lock_.reset();
  }
  FlushEvents();
  return stored;
}

void VirtualCard::Load() {
  const bool first = !loaded_;
  loaded_ = true;
  std::string text;
  std::string fault;
  if (!store_->Read(text, &fault)) return StartFresh("Card state unreadable (" + fault + ")", true);
  // Nothing stored yet: this process powers the card on.
  if (text.empty()) return StartFresh("", true);
  const std::optional<StoredCard> stored = ParseStoredCard(text, &fault);
  if (!stored) return StartFresh("Card state unreadable (" + fault + ")", true);
  const StoredCardHeader& header = stored->header;
  if (header.format != kStoredCardFormat)
    return StartFresh("Card state of another format (" + std::to_string(header.format) + ")", true);
  if (header.bootId != MachineBootId())
    return StartFresh("Card state from before the machine restarted", true);
  if (TicksSince(clock_.TickCount(), header.tick) >= kClockWrapHalf)
    return StartFresh("Card state too old", true);
  // Another scenario's card is not this one's, and not ours to overwrite
  // until this process changes its own card.
  if (header.scenario != scenario_.fingerprint)
    return StartFresh("Card state of another scenario not applied", false);
  if (!DecodeCardState(stored->card, scenario_.timeline.size(), header.cardMs, state_, &fault))
    return StartFresh("Card state unreadable (" + fault + ")", true);

  nowMs_ = header.cardMs;
  lastTick_ = header.tick;
  storedMs_ = header.cardMs;
  stored_ = EncodeCardState(state_);
  // What happened since this process last looked is news; the card's
  // history before this process started is not. A card numbering its
  // events from below what was reported is a new card.
  if (!first) {
    const bool newCard = state_.lastEvent < reportedEvent_;
    for (const CardEvent& event : state_.recentEvents)
      if ((newCard || event.number > reportedEvent_) && Concerns(event.kind, event.adapter))
        Emit(event.kind, event.text);
  }
  reportedEvent_ = state_.lastEvent;
  AdvanceClock();
}

// `claim`: the fresh card replaces what is stored at the end of this call;
// otherwise it stays this process's until it changes.
void VirtualCard::StartFresh(const std::string& reason, bool claim) {
  PowerOn();
  if (!reason.empty()) Emit(BackendEventKind::kLog, reason + "; the card starts fresh");
  stored_ = claim ? std::string() : EncodeCardState(state_);
  storedMs_ = 0;
  reportedEvent_ = 0;
}

bool VirtualCard::Save() {
  std::string encoded = EncodeCardState(state_);
  if (encoded == stored_ && nowMs_ - storedMs_ < kRenewTimeBaseMs) return true;
  const StoredCardHeader header{kStoredCardFormat, MachineBootId(), scenario_.fingerprint, nowMs_,
                                lastTick_};
  std::string fault = "the card's lock could not be taken";
  if (!lock_->held() || !store_->Write(EncodeStoredCard(header, encoded), &fault)) {
    // The change stays this process's until the next call reads the stored
    // state again; the caller is told it did not happen.
    Emit(BackendEventKind::kLog, "Card state not stored: " + fault);
    store_->Forget();
    return false;
  }
  stored_ = std::move(encoded);
  storedMs_ = nowMs_;
  reportedEvent_ = state_.lastEvent;
  return true;
}

}  // namespace raduru
