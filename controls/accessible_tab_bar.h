// Tab bars as a screen reader should read them: each tab a page tab named by
// its text, the shown one "selected" (Qt marks it only "focused", so a screen
// reader cannot tell which page is shown).
#pragma once

// Registers the interface with Qt's accessibility once.
void InstallTabBarAccessibility();
