// What a screen reader reads of the owner-drawn level controls (the level
// bars and the history graphs): their name and their current percentage, as
// a level indicator with a value. Without it they read as silent fillers.
#pragma once

class QWidget;

// Registers the interfaces with Qt's accessibility once; every control that
// needs them calls it when it is built.
void InstallLevelAccessibility();

// Tells an active screen reader that `control`'s value changed.
void AnnounceLevelChange(QWidget* control, int value);
