/*
 * Holds the WEP key dialog's working copy of a key set, plus a memory of the last applied format
 * kept for the whole run. Choosing a format that differs from that memory clears the keys and the
 * passphrase. In passphrase format, the keys are generated again whenever the passphrase or the
 * bit size changes.
 */
#include "pages/model/wep_key_dialog.h"

WepFormatMemory& WepFormatMemory::ForRun() {
  // A function-local static: one memory lasts for the whole run and is shared by every dialog that
  // uses the default.
  static WepFormatMemory memory;
  return memory;
}

WepKeyDialogModel::WepKeyDialogModel(const WepKeySet& set, WepFormatMemory& memory)
    : memory_(memory), set_(set), format_(InferKeyFormat(set)) {
  if (format_ == WepKeyFormat::Passphrase) {
    const std::string* defaultKey = DefaultKeyOf(set_);
    // Without a default key, the bit size is inferred from an empty string; every key size then
    // follows that one bit size.
    bitSize_ = InferPassphraseKeySize(defaultKey != nullptr ? *defaultKey : std::string());
    sizes_.fill(bitSize_);
  } else {
    for (size_t i = 0; i < sizes_.size(); ++i) sizes_[i] = InferKeySize(set_.Keys[i]);
  }
  labels_ = format_ == WepKeyFormat::Ascii ? WepKeyFormat::Ascii : WepKeyFormat::Hex;
  // The inferred format is recorded, so choosing that same format later clears nothing.
  memory_.last = format_;
}

size_t WepKeyDialogModel::KeyLimit(int key) const {
  return KeyFieldLimit(format_, sizes_[static_cast<size_t>(key)]);
}

void WepKeyDialogModel::ChooseFormat(WepKeyFormat format) {
  // The choice is compared before it is recorded: choosing the remembered format again keeps the
  // keys.
  const bool clear = memory_.last != format;
  memory_.last = format;
  ApplyFormat(format);
  if (!clear) return;
  for (std::string& key : set_.Keys) key.clear();
  // ChangePassphrase regenerates the keys only in passphrase format, and only when the passphrase
  // was not already empty.
  ChangePassphrase(std::string());
}

void WepKeyDialogModel::ApplyFormat(WepKeyFormat format) {
  format_ = format;
  // The disabled selectors keep the user's sizes under passphrase format;
  // only a new bit size resets them.
  if (format != WepKeyFormat::Passphrase) labels_ = format;
}

void WepKeyDialogModel::ChooseBitSize(WepKeySize size) {
  bitSize_ = size;
  sizes_.fill(size);
  // Generated keys are hex, so the size labels switch to hex whatever the format.
  labels_ = WepKeyFormat::Hex;
  if (format_ == WepKeyFormat::Passphrase) Regenerate();
}

bool WepKeyDialogModel::ChangePassphrase(const std::string& passphrase) {
  // An unchanged text returns false and generates nothing.
  if (passphrase == set_.Passphrase) return false;
  set_.Passphrase = passphrase;
  return format_ == WepKeyFormat::Passphrase && Regenerate();
}

bool WepKeyDialogModel::Regenerate() {
  const std::array<std::string, 4> before = set_.Keys;
  RegeneratePassphraseKeys(set_.Passphrase, bitSize_, set_.Keys);
  // True only when at least one generated key differs from before.
  return set_.Keys != before;
}

WepKeyCheck WepKeyDialogModel::Accept() { return AcceptWepKeySet(set_, format_, sizes_); }
