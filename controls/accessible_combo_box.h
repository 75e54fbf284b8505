// Combo boxes as a screen reader should read them: named by their caption
// (or accessible name), with the chosen item as their value. Qt's own
// interface names a combo box by its current item on Linux, so four key
// size lists would all read "64 bits( 5 CHARs )".
#pragma once

// Registers the interface with Qt's accessibility once.
void InstallComboBoxAccessibility();
