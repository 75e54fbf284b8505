// The Site Survey and Profile pages in the real window over the real adapter
// library, with message boxes and dialogs answered by the test.
#pragma once

#include <QPoint>
#include <QTableWidget>
#include <string>
#include <vector>

#include "tests/support_ui/scripted_modal.h"
#include "tests/ui_window/window_fixture.h"

class PagesTest : public WindowTest {
 protected:
  // Stores a profile as the editor would; `psk` makes it WPA2-PSK (or
  // WPA-PSK with `wpa2` false).
  void StoreProfile(const std::string& name, const std::string& ssid, const std::string& psk = {},
                    bool wpa2 = true);
  // The network names the card was told to join, in order.
  static std::vector<std::string> JoinedSsids();
  static int RequestCount(uint32_t oid, bool query);
  void ShowPage(const char* id);
  // Every cell text of `list`, row by row.
  static std::vector<std::vector<std::string>> Cells(const QTableWidget* list);
  // Index of the row whose first cell reads `text`, -1 when none.
  static int RowOf(const QTableWidget* list, const std::string& text);
  void ClickButton(const char* id);
  // Scrolls the row of `listId` whose first cell reads `text` into view and
  // gives its first cell's centre in the list's viewport.
  void ShowRow(const char* listId, const std::string& text, QTableWidget*& list, QPoint& centre);
  // Clicks the row of `list` whose first cell reads `text`.
  void ClickRow(const char* listId, const std::string& text);
  // Double-clicks it, through the window so that Qt makes a double click of it.
  void DoubleClickRow(const char* listId, const std::string& text);

  ScriptedModal modal_;
};
