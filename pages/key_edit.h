// The masked key fields: CKeyEdit for WEP keys and the WEP passphrase (masked
// until the user types), and the pre-shared key field (masked for good). The
// input rules are KeyEntryFilter's; this class reports to it what happened
// and carries out its reaction.
#pragma once

#include <QLineEdit>
#include <QString>

#include "security/key_entry_filter.h"

// Shows `edit`'s text as asterisks.
void MaskWithAsterisks(QLineEdit& edit);

class CKeyEdit final : public QLineEdit {
  Q_OBJECT

 public:
  CKeyEdit(KeyEntryKind kind, QWidget* parent);

  void SetAllowAny(bool allowAny) { filter_.SetAllowAny(allowAny); }
  void Mask();
  void Unmask();
  bool masked() const { return filter_.masked(); }
  // What the filter accepted of the shown text.
  QString acceptedText() const { return QString::fromStdString(filter_.accepted()); }

 signals:
  // After every change of the text, with the text the filter accepted.
  void Accepted(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnTextChanged(const QString& text);
  void ShowMasking();

  KeyEntryFilter filter_;
};
