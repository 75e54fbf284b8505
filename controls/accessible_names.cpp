/*
 * Ties captions to fields and derives accessible names from caption text.
 */
#include "controls/accessible_names.h"

#include <QLabel>
#include <QWidget>

#include "controls/accessible_combo_box.h"

void TieCaption(QLabel* caption, QWidget* field) {
  // Installed here, so that any combo box a caption names gets the caption-named interface.
  InstallComboBoxAccessibility();
  caption->setBuddy(field);
  field->setAccessibleName(NameOfCaption(caption->text()));
}

QString NameOfCaption(const QString& caption) {
  QString name = caption;
  name.remove(QLatin1Char('&'));
  name = name.trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name.trimmed();
}
