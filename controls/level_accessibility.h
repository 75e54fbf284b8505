// What a screen reader reads of the owner-drawn level controls (the level
// bars and the history graphs): their name and their current percentage, as
// a level indicator with a value. Without it they read as silent fillers.
#pragma once

class QWidget;

// A control that shows a level; the accessibility reads it through this, so
// it needs to know no control by name.
class ShownLevel {
 public:
  virtual int LevelPercent() const = 0;

 protected:
  ~ShownLevel() = default;
};

// Registers the interfaces with Qt's accessibility once; every control that
// is a ShownLevel calls it when it is built.
void InstallLevelAccessibility();

// Tells an active screen reader that `control`'s value changed.
void AnnounceLevelChange(QWidget* control, int value);
