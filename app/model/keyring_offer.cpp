#include "app/model/keyring_offer.h"

#include <utility>

#include "platform/timer_ids.h"

namespace {

std::string FileNotice(int keyring) {
  return keyring == RADURU_KEYRING_LOCKED
             ? "The desktop keyring is locked, so the keys and passwords of your profiles stay in "
               "this program's settings file, which only you can read. Once the keyring is "
               "unlocked, the program offers to move them there."
             : "No desktop keyring is running, so the keys and passwords of your profiles stay in "
               "this program's settings file, which only you can read. Once a keyring runs, the "
               "program offers to move them there.";
}

std::string MoveQuestion(int profiles) {
  return "A desktop keyring is open now. Move the keys and passwords of " +
         std::to_string(profiles) + (profiles == 1 ? " profile" : " profiles") +
         " from this program's settings file into the keyring?";
}

}  // namespace

KeyringOffer::KeyringOffer(CardSession& card, TimerService& timers, SettingsStore settings,
                           KeyringOfferView& view)
    : card_(card), timers_(timers), settings_(std::move(settings)), view_(view) {}

KeyringOffer::~KeyringOffer() { timers_.KillTimer(kTimerKeyringOffer); }

void KeyringOffer::Start() {
  timers_.SetTimer(kTimerKeyringOffer, kKeyringFirstLook, [this] { Check(); });
}

bool KeyringOffer::Said(const char* value) const {
  return settings_.GetInt(kKeyringOfferSection, value, 0) != 0;
}

void KeyringOffer::Remember(const char* value) {
  settings_.WriteInt(kKeyringOfferSection, value, 1);
}

void KeyringOffer::Check() {
  if (!looked_) {
    looked_ = true;
    timers_.SetTimer(kTimerKeyringOffer, kKeyringOfferPeriod, [this] { Check(); });
  }
  // Once the move was offered there is nothing left to say: a keyring was
  // there, so the notice about its absence has no more use either.
  if (Said(kMoveOfferedValue)) {
    timers_.KillTimer(kTimerKeyringOffer);
    return;
  }
  const bool noticeShown = Said(kFileNoticeShownValue);
  // Asked first, as it costs no call to the keyring: with nothing in the
  // file there is nothing to say.
  if (!card_.IsAdapterUsable()) return;
  const int inFile = card_.ProfilesWithSecretsInFile();
  if (inFile <= 0) return;
  const int keyring = card_.KeyringState();
  // The library reads the keyring on a thread of its own; its answer comes
  // soon after the first question.
  if (keyring == RADURU_KEYRING_NOT_KNOWN_YET) {
    timers_.SetTimer(kTimerKeyringOffer, kKeyringFirstLook, [this] {
      looked_ = false;
      Check();
    });
    return;
  }
  if (keyring != RADURU_KEYRING_OPEN) {
    if (noticeShown) return;
    Remember(kFileNoticeShownValue);
    view_.ShowKeyringNotice(FileNotice(keyring));
    return;
  }
  // With the keyring open, saves keep secrets in the file only because the
  // user moved them there on purpose: then nothing is offered.
  if (card_.ProfileSecretPlace() != RADURU_SECRETS_IN_KEYRING) return;
  Remember(kMoveOfferedValue);
  timers_.KillTimer(kTimerKeyringOffer);
  if (!view_.OfferKeyringMove(MoveQuestion(inFile))) return;
  view_.RunMove([&card = card_] { return card.MoveProfileSecrets(true); },
                [this](const SecretsMove& move) { view_.ShowKeyringNotice(DescribeMove(move)); });
}
