// The Site Survey page's channel view: "Channels" puts it in the list's place
// and back, by mouse and by keyboard, and it shows the last scan's crowd in
// a form a screen reader reads.
#include "controls/channel_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include "controls/sortable_list_view.h"
#include "resources/control_ids.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

// A mnemonic or the space bar clicks a button the way a person does: down,
// then up a moment later.
void WaitUntilReleased(const QPushButton& button) {
  for (int i = 0; i < 100 && button.isDown(); ++i) QTest::qWait(10);
  ASSERT_FALSE(button.isDown());
}

}  // namespace

TEST_F(PagesTest, ChannelsButtonSwapsTheListForTheChannelView) {
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);  // the scan that selecting the adapter started is read
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  auto* view = Find<ChannelView>(ids::site_survey_page::kChannelView);
  auto* toggle = Find<QPushButton>(ids::site_survey_page::kChannelsToggle);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(view->isVisible());

  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(list->isVisible());
  // The built-in air: the two networks on 6 and those on 9 and 10 reach 8.
  const ChannelOccupancy& occupancy = view->Model().Occupancy();
  ASSERT_GE(occupancy.channels24.size(), 13u);
  EXPECT_EQ(occupancy.channels24[7].networks, 4);
  EXPECT_EQ(occupancy.leastCrowded, 6);
  // Every row but the 5 GHz network's spans 2.4 GHz channels; that one has its own.
  EXPECT_EQ(occupancy.spans.size() + 1, static_cast<size_t>(list->rowCount()));
  ASSERT_EQ(occupancy.channels5.size(), 1u);
  EXPECT_EQ(occupancy.channels5[0].channel, 36);

  // The screen reader's text says the same.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Channel occupancy");
  EXPECT_TRUE(accessible->text(QAccessible::Description)
                  .contains("least crowded of 1, 6 and 11: channel 6"));

  // Alt+H (its mnemonic) brings the list back; Space on the focused button
  // shows the view again.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(toggle, Qt::Key_H, Qt::AltModifier);
  WaitUntilReleased(*toggle);
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_TRUE(list->isVisible());
  toggle->setFocus();
  QTest::keyClick(toggle, Qt::Key_Space);
  WaitUntilReleased(*toggle);
  EXPECT_TRUE(view->isVisible());

  // A new scan refreshes the view while it is shown.
  ClickButton(ids::site_survey_page::kScan);
  Tick(3);
  EXPECT_EQ(view->Model().Occupancy().spans.size() + 1, static_cast<size_t>(list->rowCount()));
}
