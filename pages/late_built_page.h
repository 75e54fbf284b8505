// A page whose controls are made after the window first shows (once the
// event loop runs), or when the page itself is first shown, whichever comes
// first: a page behind another tab then costs the start nothing. Until then
// the page keeps what its rules tell the controls and hands it over to them.
#pragma once

#include <QWidget>

class LateBuiltPage : public QWidget {
 public:
  explicit LateBuiltPage(QWidget* parent = nullptr);

  // Makes the controls now, if they are not made yet.
  void EnsureControls();
  bool HasControls() const { return built_; }

 protected:
  // Makes the controls and gives them what the page kept for them.
  virtual void BuildControls() = 0;
  void showEvent(QShowEvent* event) override;

 private:
  bool built_ = false;
};
