/*
 * Helpers of PagesTest that drive the main window as a user would and read back what reached the
 * driver. Profiles are stored through the window's session. The Raduru control's recorded requests
 * are read by index, either to list the SSIDs that were set or to count requests by OID and
 * direction. Row helpers find a row by its first-column text, scroll it into view and click at its
 * centre. Each action then processes pending events, so the window has reacted before the test
 * inspects it.
 */
#include "tests/ui_window/pages_fixture.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/raduru_control.h"
#include "security/psk.h"

void PagesTest::StoreProfile(const std::string& name, const std::string& ssid,
                             const std::string& psk, bool wpa2) {
  Profile profile;
  // The profile starts from the session's defaults, so only the fields set here differ.
  window_->logic().session().ResetToDefaultProfile(profile);
  profile.ProfileName = name;
  profile.SSID = ssid;
  profile.NetworkType = 1;
  // With an empty psk the default security is kept.
  if (!psk.empty()) StorePreSharedKey(profile, psk, wpa2);
  ASSERT_TRUE(window_->logic().session().StoreProfile(profile)) << name;
}

std::vector<std::string> PagesTest::JoinedSsids() {
  std::vector<std::string> ssids;
  for (int i = 0; i < RaduruControl_GetRequestCount(); ++i) {
    RaduruRequest request{};
    // The record starts with a little-endian 32-bit length, followed by the SSID bytes from offset
    // 4. The length is clamped to kSsidMaxLength. For example, a length field of 5 takes 5 bytes
    // from in + 4.
    uint8_t in[ndis::kSsidRecordSize] = {};
    RaduruControl_GetRequest(i, &request, in, sizeof in, nullptr, 0);
    // Only set requests (Query 0) of the SSID OID are joins. Queries are skipped.
    if (request.Oid != ndis::OID_802_11_SSID || request.Query != 0) continue;
    const uint32_t length = std::min(ReadU32LE(ByteSpan(in, sizeof in), 0), ndis::kSsidMaxLength);
    ssids.emplace_back(reinterpret_cast<const char*>(in) + 4, length);
  }
  return ssids;
}

int PagesTest::RequestCount(uint32_t oid, bool query) {
  int count = 0;
  for (int i = 0; i < RaduruControl_GetRequestCount(); ++i) {
    RaduruRequest request{};
    // Null buffers are passed because only the request header is needed to count.
    RaduruControl_GetRequest(i, &request, nullptr, 0, nullptr, 0);
    // Query is compared as a bool, so any nonzero value counts as a query.
    if (request.Oid == oid && (request.Query != 0) == query) ++count;
  }
  return count;
}

void PagesTest::ShowPage(const char* id) {
  QTabWidget& sheet = window_->sheet();
  // The page is looked up by object name among the sheet's descendants, then made the current tab.
  sheet.setCurrentWidget(sheet.findChild<QWidget*>(QString::fromLatin1(id)));
  QCoreApplication::processEvents();
}

std::vector<std::vector<std::string>> PagesTest::Cells(const QTableWidget* list) {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < list->rowCount(); ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < list->columnCount(); ++column) {
      const QTableWidgetItem* item = list->item(row, column);
      // An empty cell reads as an empty string, so every row has columnCount entries.
      cells.push_back(item != nullptr ? item->text().toStdString() : std::string());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

int PagesTest::RowOf(const QTableWidget* list, const std::string& text) {
  for (int row = 0; row < list->rowCount(); ++row) {
    const QTableWidgetItem* item = list->item(row, 0);
    if (item != nullptr && item->text().toStdString() == text) return row;
  }
  // -1 when no row's first cell matches.
  return -1;
}

void PagesTest::ClickButton(const char* id) {
  auto* button = Find<QPushButton>(id);
  ASSERT_NE(button, nullptr) << id;
  // A disabled button fails the test here instead of being clicked silently.
  ASSERT_TRUE(button->isEnabled()) << id;
  button->click();
  QCoreApplication::processEvents();
}

// Results come back through out-parameters because the ASSERT macros can only be used in functions
// returning void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void PagesTest::ShowRow(const char* listId, const std::string& text, QTableWidget*& list,
                        QPoint& centre) {
  list = Find<QTableWidget>(listId);
  ASSERT_NE(list, nullptr) << listId;
  const int row = RowOf(list, text);
  ASSERT_GE(row, 0) << text << " not in " << listId;
  list->scrollToItem(list->item(row, 0));
  // The centre is taken after scrolling, so it lies inside the visible viewport.
  centre = list->visualItemRect(list->item(row, 0)).center();
}

void PagesTest::ClickRow(const char* listId, const std::string& text) {
  QTableWidget* list = nullptr;
  QPoint centre;
  ASSERT_NO_FATAL_FAILURE(ShowRow(listId, text, list, centre));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
  QCoreApplication::processEvents();
}

void PagesTest::DoubleClickRow(const char* listId, const std::string& text) {
  QTableWidget* list = nullptr;
  QPoint centre;
  ASSERT_NO_FATAL_FAILURE(ShowRow(listId, text, list, centre));
  // The double-click is delivered to the window's QWindow, so the row centre is mapped from
  // viewport coordinates to window coordinates.
  QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {},
                     list->viewport()->mapTo(window_.get(), centre));
  QCoreApplication::processEvents();
}
