// A page of the profile editor's property sheet: it reads the working
// profile each time it is shown and writes it back when it is left, and may
// refuse to be left.
#pragma once

#include <QWidget>

class EditorPage : public QWidget {
 public:
  using QWidget::QWidget;

  virtual void OnShow() = 0;
  // False when the page may not be left (it told the user why).
  virtual bool OnLeave() = 0;
};
