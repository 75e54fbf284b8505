// The window as a screen reader finds it: every control named, the level
// bars and graphs with the values they show, a frame, the shown tab selected.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTabBar>

#include "tests/support_ui/accessible_census.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

// The number a bar paints ("57 %").
int PaintedPercent(const GradientLevelBar& bar) {
  // stoi reads the leading digits of the painted text, so "57 %" gives 57.
  return std::stoi(bar.Model().Paint(bar.width(), bar.height()).text);
}

TEST_F(PagesTest, EveryControlOfEveryPageHasANameAndComboBoxesTheirCaption) {
  Open();
  StoreProfile("Office", "Lobby");
  ConnectTo("Lobby");
  // Each page is shown in turn and ticked, so its controls exist and are visible before the
  // census.
  for (const char* page : {ids::status_page::kPage, ids::profile_page::kPage,
                           ids::site_survey_page::kPage, ids::about_page::kPage}) {
    SCOPED_TRACE(page);
    ShowPage(page);
    Tick(3);
    // An empty list means that every control on the shown page has an accessible name.
    EXPECT_EQ(UnnamedControls(*window_), std::vector<std::string>{});
    // An empty list here means no combo box took its current item as its name instead of its
    // caption.
    EXPECT_EQ(CombosNamedByTheirItem(*window_), std::vector<std::string>{});
  }
  // Fixed expected names for controls whose captions a screen reader must announce exactly.
  const struct {
    const char* id;
    const char* name;
  } named[] = {{ids::main_window::kAdapters, "Adapter"},
               {ids::main_window::kSignalBar, "Signal Level"},
               {ids::main_window::kLinkBar, "Link Quality"},
               {ids::profile_page::kProfiles, "Profiles"},
               {ids::profile_page::kActiveList, "Active Profile List"},
               {ids::profile_page::kMoveUp, "Move Up"},
               {ids::about_page::kSignalGraph, "Signal Strength"},
               {ids::about_page::kLinkGraph, "Link Quality"}};
  for (const auto& control : named) {
    EXPECT_EQ(AccessibleText(Find<QWidget>(control.id), QAccessible::Name).toStdString(),
              control.name);
  }
}

TEST_F(PagesTest, TheBarsAndGraphsReadTheValuesTheyShow) {
  Open();
  ConnectTo("Lobby");
  ShowPage(ids::about_page::kPage);
  Tick(3);
  for (const char* id : {ids::main_window::kSignalBar, ids::main_window::kLinkBar}) {
    auto* bar = Find<GradientLevelBar>(id);
    // The value is taken from the text the bar actually paints at its current size, not from its
    // model.
    const int shown = PaintedPercent(*bar);
    EXPECT_GT(shown, 0) << id;
    // The accessible value has to match that painted number, and the bar must report the progress
    // bar role.
    EXPECT_EQ(AccessibleValue(bar), shown) << id;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->role(), QAccessible::ProgressBar);
  }
  for (const char* id : {ids::about_page::kSignalGraph, ids::about_page::kLinkGraph}) {
    auto* graph = Find<HistoryGraph>(id);
    EXPECT_GT(graph->Model().Latest(), 0) << id;
    // For the graphs, the accessible value must equal the latest sample of their model.
    EXPECT_EQ(AccessibleValue(graph), graph->Model().Latest()) << id;
  }
  // The bar follows the card: out of range, no bar and a value of 0.
  auto* signal = Find<GradientLevelBar>(ids::main_window::kSignalBar);
  // Position 101 is out of range. The accessible value then reads 0, matching the bar that is not
  // drawn.
  signal->SetPosition(101);
  EXPECT_EQ(AccessibleValue(signal), 0);
  // 100 is still in range and reads as 100.
  signal->SetPosition(100);
  EXPECT_EQ(AccessibleValue(signal), 100);
}

TEST_F(PagesTest, TheWindowReadsAsAFrameWithItsShownTabSelected) {
  Open();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
  EXPECT_EQ(window->role(), QAccessible::Window);
  // The window's accessible name is its title.
  EXPECT_EQ(window->text(QAccessible::Name), window_->windowTitle());

  // The tabs read by their texts, the shown one selected.
  ShowPage(ids::site_survey_page::kPage);
  QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(window_->sheet().tabBar());
  EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
  std::vector<std::string> names;
  std::vector<std::string> selected;
  for (int child = 0; child < tabs->childCount(); ++child) {
    QAccessibleInterface* tab = tabs->child(child);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    // Each tab must map back to its own index, so navigation by index and by child agree.
    EXPECT_EQ(tabs->indexOfChild(tab), child);
    names.push_back(tab->text(QAccessible::Name).toStdString());
    // Only tabs whose state is selected are collected. With Site Survey shown, that is exactly
    // one.
    if (tab->state().selected) selected.push_back(names.back());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Card Status", "Profile", "Site Survey", "About"}));
  EXPECT_EQ(selected, std::vector<std::string>{"Site Survey"});
  // Pressing a tab shows its page.
  tabs->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(window_->sheet().currentIndex(), 3);
}

}  // namespace
