/*
 * Builds the WEP "Pre-Shared Key" dialog as a view of WepKeyDialogModel. Every combo or edit
 * change goes to the model first. ShowFieldStates then redraws enablement, size labels and byte
 * limits from the model, and ShowTexts redraws the texts. A format or passphrase bit-size change
 * can alter every field, so both redraws follow it. A key-size change needs only the states, and
 * key-index and key-text changes need no redraw. OK asks the model to accept and otherwise shows
 * its message.
 */
#include "pages/wep_key_dialog.h"

#include "controls/accessible_names.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "resources/control_ids.h"

namespace {

// The captions of the four key rows, indexed like keys_ and sizes_.
constexpr std::array<const char*, 4> kKeyLabels = {"Key 1:", "Key 2:", "Key 3:", "Key 4:"};
// OnOk compares this with the model's rejection text to decide whether focus moves to the
// passphrase, so it must match that text exactly.
constexpr const char* kPassphraseMessage = "Length of Passphrase is incorrect!";

// Leaves a field alone when it already shows the text, because setText would move its cursor to
// the end and clear its undo history.
void ShowText(CKeyEdit& edit, const std::string& text) {
  const QString shown = FromText(text);
  if (edit.text() != shown) edit.setText(shown);
}

}  // namespace

CWepKeyDialog::CWepKeyDialog(const WepKeySet& set, QWidget* parent) : QDialog(parent), model_(set) {
  SetUpDialog(*this, ids::wep_key_dialog::kDialog, "Pre-Shared Key", 282, 196);
  QLabel* formatCaption = AddLabel(this, "Key Format:", 10, 10, 52);
  format_ = AddCombo(this, ids::wep_key_dialog::kFormat,
                     {WepKeyFormatLabel(WepKeyFormat::Ascii), WepKeyFormatLabel(WepKeyFormat::Hex),
                      WepKeyFormatLabel(WepKeyFormat::Passphrase)},
                     65, 8, 150);
  TieCaption(formatCaption, format_);
  QLabel* keyIndexCaption = AddLabel(this, "Key Index:", 10, 28, 52);
  keyIndex_ = AddCombo(this, ids::wep_key_dialog::kKeyIndex, {"Key 1", "Key 2", "Key 3", "Key 4"},
                       65, 26, 60);
  TieCaption(keyIndexCaption, keyIndex_);
  QLabel* passphraseCaption = AddLabel(this, "Passphrase:", 10, 48, 52);
  passphrase_ = new CKeyEdit(KeyEntryKind::KeyEdit, this);
  TieCaption(passphraseCaption, passphrase_);
  passphrase_->setObjectName(QString::fromLatin1(ids::wep_key_dialog::kPassphrase));
  DialogUnits().Place(passphrase_, 65, 46, 104, 12);
  // The passphrase edit is capped at kWepPassphraseMaxChars bytes.
  LimitEditBytes(*passphrase_, static_cast<int>(kWepPassphraseMaxChars));
  passphrase_->SetAllowAny(true);
  bitSize_ = AddCombo(this, ids::wep_key_dialog::kBitSize,
                      {WepKeySizeLabel(WepKeyFormat::Passphrase, WepKeySize::Bits64),
                       WepKeySizeLabel(WepKeyFormat::Passphrase, WepKeySize::Bits128)},
                      174, 46, 100);
  bitSize_->setAccessibleName(QStringLiteral("Passphrase Key Size"));
  for (size_t i = 0; i < keys_.size(); ++i) {
    // The key rows sit 20 dialog units apart from y 70: key 1 at 70 and key 4 at 130.
    const int y = 70 + 20 * static_cast<int>(i);
    QLabel* keysCaption = AddLabel(this, kKeyLabels[i], 10, y + 2, 52);
    keys_[i] = new CKeyEdit(KeyEntryKind::KeyEdit, this);
    TieCaption(keysCaption, keys_[i]);
    keys_[i]->setObjectName(QString::fromLatin1(ids::wep_key_dialog::kKeys[i]));
    DialogUnits().Place(keys_[i], 65, y, 104, 12);
    // ShowFieldStates replaces this limit with the model's limit for each key before the dialog is
    // shown.
    LimitEditBytes(*keys_[i], 0);
    // The size combos start empty; ShowFieldStates fills them with labels that depend on the
    // format.
    sizes_[i] = AddCombo(this, ids::wep_key_dialog::kKeySizes[i], {}, 174, y, 100);
    sizes_[i]->setAccessibleName(NameOfCaption(keysCaption->text()) + QStringLiteral(" Size"));
  }
  QPushButton* ok = AddOkCancel(*this, 170, 174);

  // The combo index is cast straight to WepKeyFormat, so the item order Ascii, Hex, Passphrase
  // must match the enum's values. The bit-size combos likewise rely on the order Bits64, Bits128.
  connect(format_, &QComboBox::activated, this, [this](int index) {
    model_.ChooseFormat(static_cast<WepKeyFormat>(index));
    ShowFieldStates();
    ShowTexts();
  });
  // The key index only updates the model, because no other field depends on it.
  connect(keyIndex_, &QComboBox::activated, this,
          [this](int index) { model_.ChooseKeyIndex(index); });
  connect(bitSize_, &QComboBox::activated, this, [this](int index) {
    model_.ChooseBitSize(static_cast<WepKeySize>(index));
    ShowFieldStates();
    ShowTexts();
  });
  connect(passphrase_, &CKeyEdit::Accepted, this, &CWepKeyDialog::OnPassphrase);
  for (size_t i = 0; i < keys_.size(); ++i) {
    const int key = static_cast<int>(i);
    connect(keys_[i], &CKeyEdit::Accepted, this,
            [this, key](const QString& text) { model_.ChangeKey(key, ToText(text)); });
    connect(sizes_[i], &QComboBox::activated, this, [this, key](int index) {
      model_.ChooseKeySize(key, static_cast<WepKeySize>(index));
      ShowFieldStates();
    });
  }
  connect(ok, &QPushButton::clicked, this, &CWepKeyDialog::OnOk);

  // Opening: the inferred format applied, the texts shown (the fields record
  // what their filters accept of them), every field masked.
  format_->setCurrentIndex(static_cast<int>(model_.format()));
  // A key index outside 0 to 3 shows no selection (-1) rather than an invalid index.
  keyIndex_->setCurrentIndex(model_.keyIndex() >= 0 && model_.keyIndex() < 4 ? model_.keyIndex()
                                                                             : -1);
  bitSize_->setCurrentIndex(static_cast<int>(model_.bitSize()));
  ShowFieldStates();
  ShowTexts();
  // Masking comes after ShowTexts, so the texts shown at opening are masked.
  passphrase_->Mask();
  for (CKeyEdit* key : keys_) key->Mask();
}

// Passphrase mode enables the passphrase and its bit size and disables every key and key-size
// combo; any other mode does the reverse. Each call rebuilds the size combos, because their labels
// follow KeySizeLabels().
void CWepKeyDialog::ShowFieldStates() {
  const bool passphrase = model_.PassphraseEnabled();
  passphrase_->setEnabled(passphrase);
  bitSize_->setEnabled(passphrase);
  const WepKeyFormat labels = model_.KeySizeLabels();
  for (size_t i = 0; i < keys_.size(); ++i) {
    const int key = static_cast<int>(i);
    QComboBox& size = *sizes_[i];
    // The position comes from the model, not from the combo, so clear() below loses no choice. For
    // example, a key stored as Bits128 is set back to index 1 after the refill.
    const int position = static_cast<int>(model_.keySizes()[i]);
    size.clear();
    size.addItem(FromText(WepKeySizeLabel(labels, WepKeySize::Bits64)));
    size.addItem(FromText(WepKeySizeLabel(labels, WepKeySize::Bits128)));
    size.setCurrentIndex(position);
    size.setEnabled(!passphrase);
    keys_[i]->setEnabled(!passphrase);
    keys_[i]->SetAllowAny(model_.KeysAllowAny());
    // Each key's byte limit comes from the model, so a format change also changes how much can be
    // typed.
    LimitEditBytes(*keys_[i], static_cast<int>(model_.KeyLimit(key)));
  }
}

void CWepKeyDialog::ShowTexts() {
  ShowText(*passphrase_, model_.passphrase());
  for (size_t i = 0; i < keys_.size(); ++i) ShowText(*keys_[i], model_.keys()[i]);
}

// The keys are unmasked only when the passphrase edit has focus and is enabled. A passphrase that
// arrives while focus is elsewhere leaves them masked.
void CWepKeyDialog::OnPassphrase(const QString& text) {
  // Typing a passphrase shows the keys generated from it.
  const bool typing = passphrase_->hasFocus() && passphrase_->isEnabled();
  // The keys are redrawn only when ChangePassphrase reports a change. The passphrase field itself
  // is not rewritten.
  if (model_.ChangePassphrase(ToText(text))) {
    for (size_t i = 0; i < keys_.size(); ++i) ShowText(*keys_[i], model_.keys()[i]);
  }
  if (typing) {
    for (CKeyEdit* key : keys_) key->Unmask();
  }
}

// On rejection the dialog stays open, and focus moves to the passphrase only for the
// passphrase-length message.
void CWepKeyDialog::OnOk() {
  const WepKeyCheck check = model_.Accept();
  if (check.accepted) {
    accept();
    return;
  }
  Modal().Warn(this, FromText(check.message));
  if (check.message == kPassphraseMessage) passphrase_->setFocus();
}
