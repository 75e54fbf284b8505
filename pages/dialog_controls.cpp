/*
 * Small factory functions that create Qt controls on a dialog, set their objectName to the given
 * id, and place them in dialog units through DialogUnits. They also convert text between UTF-8 std
 * strings and QString. SetUpDialog fixes the dialog's font, title and size. AddOkCancel connects
 * Cancel to reject and leaves OK for the caller to connect.
 */
#include "pages/dialog_controls.h"

#include "controls/accessible_combo_box.h"
#include "controls/accessible_tab_bar.h"
#include "resources/control_ids.h"

namespace {

// Labels and group boxes pass a null id and keep Qt's empty objectName.
template <typename Control>
Control* Placed(Control* control, const char* id, int x, int y, int width, int height) {
  if (id != nullptr) control->setObjectName(QString::fromLatin1(id));
  DialogUnits().Place(control, x, y, width, height);
  return control;
}

}  // namespace

void SetUpDialog(QDialog& dialog, const char* id, const char* caption, int width, int height) {
  dialog.setObjectName(QString::fromLatin1(id));
  InstallComboBoxAccessibility();
  InstallTabBarAccessibility();
  dialog.setWindowTitle(QString::fromLatin1(caption));
  dialog.setFont(DialogUnits::TemplateFont());
  const DialogUnits du;
  // Template width and height are converted to pixels and fixed, so the dialog cannot be resized.
  dialog.setFixedSize(du.X(width), du.Y(height));
}

QLabel* AddLabel(QWidget* parent, const char* text, int x, int y, int width, int height) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  // Plain text, so label texts holding markup characters show as written.
  label->setTextFormat(Qt::PlainText);
  return Placed(label, nullptr, x, y, width, height);
}

QLineEdit* AddEdit(QWidget* parent, const char* id, int x, int y, int width, int height) {
  return Placed(new QLineEdit(parent), id, x, y, width, height);
}

QComboBox* AddCombo(QWidget* parent, const char* id, std::initializer_list<std::string_view> items,
                    int x, int y, int width, int height) {
  auto* combo = new QComboBox(parent);
  for (std::string_view item : items) combo->addItem(FromText(item));
  return Placed(combo, id, x, y, width, height);
}

QCheckBox* AddCheck(QWidget* parent, const char* id, const char* text, int x, int y, int width) {
  return Placed(new QCheckBox(QString::fromLatin1(text), parent), id, x, y, width, 10);
}

QGroupBox* AddGroup(QWidget* parent, const char* title, int x, int y, int width, int height) {
  auto* group = new QGroupBox(QString::fromLatin1(title), parent);
  Placed(group, nullptr, x, y, width, height);
  // Controls are placed on the dialog, over the frame.
  group->lower();
  return group;
}

QPushButton* AddButton(QWidget* parent, const char* id, const char* text, int x, int y, int width,
                       int height) {
  // Left auto-default, so that Enter on the focused button presses it.
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  return Placed(button, id, x, y, width, height);
}

void ShowAuthorities(QComboBox& combo, const AuthorityChoice& choice) {
  combo.clear();
  for (const std::string& entry : choice.Entries()) combo.addItem(FromText(entry));
  // The selected index refers to the order of Entries, which is the order added above.
  combo.setCurrentIndex(choice.selected());
}

QPushButton* AddOkCancel(QDialog& dialog, int x, int y) {
  QPushButton* ok = AddButton(&dialog, ids::kOk, "OK", x, y);
  ok->setDefault(true);
  // Cancel sits 54 units right of OK: the 50-unit default button width plus a 4-unit gap.
  QPushButton* cancel = AddButton(&dialog, ids::kCancel, "Cancel", x + 54, y);
  // Only Cancel is connected here; OK does nothing until the caller connects it.
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return ok;
}

QString FromText(std::string_view text) {
  // Passing the size explicitly converts a string_view that is not null-terminated correctly.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// toStdString produces UTF-8, so ToText and FromText convert back and forth without loss.
std::string ToText(const QString& text) { return text.toStdString(); }
