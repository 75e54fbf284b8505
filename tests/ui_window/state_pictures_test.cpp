// Which picture each control shows in each state of the card and the pages:
// the radio button's icon, the padlock, the tray's bars, the Profile page's
// undo and arrow pictures, each compared with the resource it must show.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "app/model/main_dlg_logic.h"
#include "controls/rendered_images.h"
#include "resources/control_ids.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture a resource shows at `size`.
QImage Resource(const QIcon& icon, QSize size) { return Pixels(icon.pixmap(size)); }

// What every picture-bearing control must show in one state.
struct Pictures {
  int radioIcon;     // 305 radio on, 304 radio off
  bool padlock;      // the privacy icon beside the bars
  bool connected;    // bars in the tray, else its red cross
  bool undoShown;    // Undo in place of its picture
  bool arrowsShown;  // the arrow buttons in place of their picture
};

class StatePictures : public PagesTest {
 protected:
  void Expect(const char* state, const Pictures& expected) {
    SCOPED_TRACE(state);
    QCoreApplication::processEvents();
    auto* radio = Find<QPushButton>(ids::main_window::kRadio);
    EXPECT_EQ(Pixels(radio->icon().pixmap(radio->iconSize())),
              Resource(LoadNumberedIcon(expected.radioIcon), radio->iconSize()));

    auto* padlock = Find<QLabel>(ids::main_window::kPrivacyIcon);
    EXPECT_EQ(padlock->isVisibleTo(window_.get()), expected.padlock);
    if (expected.padlock) {
      EXPECT_EQ(Pixels(padlock->pixmap()), Resource(LoadNumberedIcon(297), padlock->size()));
    }

    if (expected.connected) {
      EXPECT_GE(shell_.shown.icon, 307);
      EXPECT_LE(shell_.shown.icon, 311);
    } else {
      EXPECT_EQ(shell_.shown.icon, kTrayIconNoLink);
    }

    auto* undo = Find<QPushButton>(ids::profile_page::kUndo);
    auto* undoPicture = Find<QLabel>(ids::profile_page::kUndoPicture);
    EXPECT_EQ(undo->isVisibleTo(window_.get()), expected.undoShown);
    EXPECT_EQ(undoPicture->isVisibleTo(window_.get()), !expected.undoShown);
    EXPECT_EQ(Pixels(undoPicture->pixmap()),
              Resource(LoadRenderedIcon(QStringLiteral(":/bitmaps/322")), QSize(48, 16)));

    auto* arrowsPicture = Find<QLabel>(ids::profile_page::kArrowsPicture);
    EXPECT_EQ(arrowsPicture->isVisibleTo(window_.get()), !expected.arrowsShown);
    EXPECT_EQ(Pixels(arrowsPicture->pixmap()),
              Resource(LoadRenderedIcon(QStringLiteral(":/bitmaps/321")), QSize(16, 64)));
  }

  void ApplyPrivacy(bool on) {
    Profile profile;
    window_->logic().session().ResetToDefaultProfile(profile);
    profile.SSID = "Lobby";
    profile.IsUsePrivacy = on ? 1 : 0;
    Tick(4);  // the manager takes one apply every four seconds
    ASSERT_EQ(window_->logic().session().ApplyProfile(profile), 1);
  }
};

}  // namespace

TEST_F(StatePictures, EachControlShowsThePictureOfEachState) {
  // The two radio pictures differ, so comparing with one of them tells them apart.
  ASSERT_NE(Resource(LoadNumberedIcon(304), QSize(32, 32)),
            Resource(LoadNumberedIcon(305), QSize(32, 32)));
  Open();
  StoreProfile("Attic", "Attic");
  ShowPage(ids::profile_page::kPage);
  Tick();

  const struct {
    const char* state;
    std::function<void()> drive;
    Pictures expected;
  } steps[] = {
      {"disconnected, radio on", [] {}, {305, false, false, false, true}},
      {"connected", [this] { ConnectTo("Lobby"); }, {305, false, true, false, true}},
      {"privacy on", [this] { ApplyPrivacy(true); }, {305, true, true, false, true}},
      {"privacy off", [this] { ApplyPrivacy(false); }, {305, false, true, false, true}},
      {"active list changed",
       [this] {
         StoreProfile("Cellar", "Cellar");
         Tick();
         ClickRow(ids::profile_page::kProfiles, "Cellar");
         ClickButton(ids::profile_page::kAddToActive);
       },
       {305, false, true, true, true}},
      {"change undone",
       [this] { ClickButton(ids::profile_page::kUndo); },
       {305, false, true, false, true}},
      {"radio off",
       [this] { ClickButton(ids::main_window::kRadio); },
       {304, false, false, false, true}},
      // The active list's profile connects again at once.
      {"radio on again",
       [this] { ClickButton(ids::main_window::kRadio); },
       {305, false, true, false, true}},
  };
  for (const auto& step : steps) {
    step.drive();
    Tick();
    Expect(step.state, step.expected);
  }
}

// Without an adapter the arrows have nothing to move: their picture stands in.
TEST_F(StatePictures, WithoutAnAdapterTheArrowsPictureStandsIn) {
  UseScenario(kNoAdapterPlugged);
  Open();
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  Expect("no adapter", {305, false, false, false, false});
}
