#include "pages/model/pre_shared_key_dialog.h"

#include "security/psk.h"

std::string PreSharedKeyDialogModel::ShownText() const { return PreSharedKeyShownText(key_); }

std::optional<std::string> PreSharedKeyDialogModel::Accept(std::string_view text, bool wpa2) {
  wpa2_ = wpa2;
  PreSharedKeyCheck check = ValidatePreSharedKey(text);
  // Typing the placeholder over a key too short to be shown as one would
  // keep a key that cannot connect and call it accepted: check the stored
  // key as if it had been typed.
  if (check.outcome == PreSharedKeyCheck::Outcome::KeepStored) check = ValidatePreSharedKey(key_);
  switch (check.outcome) {
    case PreSharedKeyCheck::Outcome::Accept:
      key_ = std::move(check.text);
      return std::nullopt;
    case PreSharedKeyCheck::Outcome::KeepStored:
      return std::nullopt;
    case PreSharedKeyCheck::Outcome::Reject:
      return check.text;
  }
  return std::nullopt;
}
