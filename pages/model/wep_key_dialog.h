// The WEP key dialog ("Pre-Shared Key") without its widgets: the key format
// and which fields it enables, the per-key sizes and their labels, keys
// generated from a passphrase, and the acceptance on OK. The key fields'
// input filters belong to the fields (security/key_entry_filter.h); this
// model holds the texts they accepted.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "security/wep_keys.h"

// The format the dialog applied last, kept for the whole run of the program:
// picking a different one clears the passphrase and the keys.
struct WepFormatMemory {
  std::optional<WepKeyFormat> last;
  static WepFormatMemory& ForRun();
};

class WepKeyDialogModel {
 public:
  // Opening: the format is inferred from the set and applied without
  // clearing anything; the sizes come from the keys' lengths (the bit size
  // from the default key's in passphrase format).
  WepKeyDialogModel(const WepKeySet& set, WepFormatMemory& memory = WepFormatMemory::ForRun());

  WepKeyFormat format() const { return format_; }
  int keyIndex() const { return set_.DefaultKeyId; }
  const std::string& passphrase() const { return set_.Passphrase; }
  const std::array<std::string, 4>& keys() const { return set_.Keys; }
  WepKeySize bitSize() const { return bitSize_; }
  const WepKeySizes& keySizes() const { return sizes_; }

  // Passphrase format enables the passphrase and bit size; the others the
  // keys and their sizes.
  bool PassphraseEnabled() const { return format_ == WepKeyFormat::Passphrase; }
  bool KeysEnabled() const { return !PassphraseEnabled(); }
  // The labels the key size lists show: the ASCII ones after ASCII format,
  // the hex ones after HEX format or a bit size (generated keys are hex).
  WepKeyFormat KeySizeLabels() const { return labels_; }
  size_t KeyLimit(int key) const;
  bool KeysAllowAny() const { return format_ != WepKeyFormat::Hex; }

  // The user's choices. Each may replace the passphrase or the keys; the
  // dialog shows them again afterwards.
  void ChooseFormat(WepKeyFormat format);
  void ChooseKeyIndex(int index) { set_.DefaultKeyId = index; }
  void ChooseBitSize(WepKeySize size);
  void ChooseKeySize(int key, WepKeySize size) { sizes_[static_cast<size_t>(key)] = size; }
  // The passphrase field's text changed; in passphrase format the keys are
  // generated again. True when the keys changed.
  bool ChangePassphrase(const std::string& passphrase);
  // A key field accepted a text.
  void ChangeKey(int key, const std::string& text) { set_.Keys[static_cast<size_t>(key)] = text; }

  // OK: the acceptance check; on success keySet() is the result.
  WepKeyCheck Accept();
  const WepKeySet& keySet() const { return set_; }

 private:
  void ApplyFormat(WepKeyFormat format);
  bool Regenerate();

  WepFormatMemory& memory_;
  WepKeySet set_;
  WepKeyFormat format_;
  WepKeySize bitSize_ = WepKeySize::Bits64;
  WepKeySizes sizes_{};
  WepKeyFormat labels_;
};
