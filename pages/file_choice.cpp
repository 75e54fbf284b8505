/*
 * Configures a QFileDialog from a FileChoice and runs it through the modal runner. Returns the
 * first selected path as a std::string, or nothing.
 */
#include "pages/file_choice.h"

#include <QFileDialog>

#include "pages/modal_runner.h"

std::optional<std::string> ChooseFile(QWidget* parent, const FileChoice& choice) {
  QFileDialog dialog(parent, choice.caption);
  dialog.setObjectName(QString::fromLatin1(choice.id));
  if (choice.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a single file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!choice.nameFilter.isEmpty()) dialog.setNameFilter(choice.nameFilter);
  if (!choice.suffix.isEmpty()) dialog.setDefaultSuffix(choice.suffix);
  // An accepted dialog with no selected file is treated like a cancel.
  if (Modal().Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}
