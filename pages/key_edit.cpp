/*
 * Connects a QLineEdit to a KeyEntryFilter: each text change, focus, click and key press is
 * reported to the filter. The edit then carries out the filter's answer by rewriting the text,
 * beeping, changing the masking or selecting all. ShowMasking maps the filter's masked state onto
 * the echo mode after every mask change.
 */
#include "pages/key_edit.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Every key other than these six navigation keys maps to Other.
EditKey EditKeyOf(int key) {
  switch (key) {
    case Qt::Key_Home:
      return EditKey::Home;
    case Qt::Key_End:
      return EditKey::End;
    case Qt::Key_Left:
      return EditKey::Left;
    case Qt::Key_Right:
      return EditKey::Right;
    case Qt::Key_Up:
      return EditKey::Up;
    case Qt::Key_Down:
      return EditKey::Down;
    default:
      return EditKey::Other;
  }
}

}  // namespace

void MaskWithAsterisks(QLineEdit& edit) {
  // 42 is the ASCII code of '*', so the password echo shows asterisks instead of the style's
  // default character.
  edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  edit.setEchoMode(QLineEdit::Password);
}

CKeyEdit::CKeyEdit(KeyEntryKind kind, QWidget* parent) : QLineEdit(parent), filter_(kind) {
  connect(this, &QLineEdit::textChanged, this, &CKeyEdit::OnTextChanged);
  ShowMasking();
}

void CKeyEdit::Mask() {
  filter_.Mask();
  ShowMasking();
}

void CKeyEdit::Unmask() {
  filter_.Unmask();
  ShowMasking();
}

void CKeyEdit::ShowMasking() {
  if (filter_.masked())
    MaskWithAsterisks(*this);
  else
    setEchoMode(QLineEdit::Normal);
}

void CKeyEdit::OnTextChanged(const QString& text) {
  const KeyEntryReaction reaction =
      filter_.OnTextChanged(text.toStdString(), hasFocus(), isEnabled());
  if (reaction.rewrite) {
    // setText re-enters OnTextChanged; the Begin and End calls bracket that nested change for the
    // filter.
    filter_.BeginRewrite();
    setText(QString::fromStdString(reaction.accepted));
    // Moves the cursor after the text without selecting anything.
    end(false);
    filter_.EndRewrite();
  }
  if (reaction.beep) QApplication::beep();
  if (reaction.unmasked) ShowMasking();
  // Emitted on every change, whether the text was rewritten or not.
  emit Accepted(QString::fromStdString(reaction.accepted));
}

void CKeyEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (filter_.SelectAllOnFocus()) selectAll();
}

void CKeyEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (filter_.SelectAllOnClick()) selectAll();
}

void CKeyEdit::keyPressEvent(QKeyEvent* event) {
  // When the filter asks for select-all, the key is consumed and the edit's own handling, such as
  // moving the cursor, does not run.
  if (filter_.SelectAllOnKey(EditKeyOf(event->key()))) {
    selectAll();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
