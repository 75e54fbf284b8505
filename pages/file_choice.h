// A file named in the platform's file dialog, run through the modal seam so
// that tests can answer it.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

struct FileChoice {
  QString caption;
  const char* id;  // the dialog's objectName
  bool save;       // a file to write (else an existing one to read)
  QString suffix;  // added to a saved name without one
  QString nameFilter;
};

// The chosen path, or nothing when the user cancelled.
std::optional<std::string> ChooseFile(QWidget* parent, const FileChoice& choice);
