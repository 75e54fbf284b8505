// The main window reads as a frame to a screen reader: a plain top-level
// widget would read as a client area with no window around it.
#pragma once

// Registers the window's interface with Qt's accessibility once.
void InstallWindowAccessibility();
