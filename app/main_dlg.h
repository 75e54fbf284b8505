// The program's one top-level window: adapter list, the four pages, the two
// level bars and the radio button, and the tray icon's menu. Its rules live in
// MainDlgLogic; this class shows what they decide. Closing it only hides it.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/keyring_offer_boxes.h"
#include "app/model/keyring_offer.h"
#include "app/model/main_dlg_logic.h"
#include "app/model/main_view.h"
#include "controls/gradient_level_bar.h"

// Declared only, because this header uses them through pointers and references.
class CPageStatus;
class CPageProfile;
class CPageSiteSurvey;
class CPageAbout;

// Page indexes in tab order.
inline constexpr int kPageStatus = 0;
inline constexpr int kPageProfile = 1;
inline constexpr int kPageSiteSurvey = 2;
inline constexpr int kPageAbout = 3;

// A Qt widget that also implements MainView, the interface through which MainDlgLogic updates what
// is shown.
class CMainDlg final : public QWidget, public MainView {
  Q_OBJECT

 public:
  // Handed on to MainDlgLogic; the referenced objects must outlive the window, because the logic
  // keeps the references.
  struct Services {
    NicLibrary& library;
    Clock& clock;
    TimerService& timers;
    ShellNotifyArea& shell;
    MainDlgEnvironment environment;
    std::function<void()> quit;  // ends the event loop
  };

  explicit CMainDlg(Services services);
  ~CMainDlg() override;

  // These accessors dereference without checking, so they are valid only once the constructor has
  // finished.
  MainDlgLogic& logic() { return *logic_; }
  QTabWidget& sheet() { return *sheet_; }
  QMenu& trayMenu() { return *trayMenu_; }
  CPageStatus& statusPage() { return *statusPage_; }
  CPageProfile& profilePage() { return *profilePage_; }
  CPageSiteSurvey& siteSurveyPage() { return *siteSurveyPage_; }
  CPageAbout& aboutPage() { return *aboutPage_; }

  // MainView.
  void ClearAdapterEntries() override;
  void AddAdapterEntry(const std::string& text) override;
  int AdapterEntryCount() const override { return adapters_->count(); }
  void SelectAdapterEntry(int index) override;
  bool AdapterListEnabled() const override { return adapters_->isEnabled(); }
  void SetAdapterListEnabled(bool enabled) override { adapters_->setEnabled(enabled); }
  void SetBars(int signal, int link) override;
  void ShowRadioState(bool on) override;
  void SetPrivacyIconVisible(bool visible) override;
  // The window exists as long as the logic that asks, since the window owns it.
  bool WindowExists() const override { return true; }
  bool IsWindowVisible() const override { return isVisible(); }
  void HideWindow() override;
  void ShowWindowInFront() override;
  void RestoreWindowInFront() override;
  void ShowAboutPage() override { sheet_->setCurrentIndex(kPageAbout); }
  void PopupTrayMenu(bool autoRunChecked) override;
  void Quit() override { quit_(); }
  // Null only until BuildControls creates the pages.
  bool StatusPageExists() const override { return statusPage_ != nullptr; }
  void RefreshStatusPage() override;
  void RefreshAboutAdapterFields() override;
  void SampleAboutMeters() override;
  void SiteSurveyAdapterChanged() override;
  void UpdateProfileRow(const Profile& profile) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildTrayMenu();
  // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch pages.
  void AddPageSwitchKeys();

  std::function<void()> quit_;
  std::unique_ptr<MainDlgLogic> logic_;
  QComboBox* adapters_ = nullptr;
  QTabWidget* sheet_ = nullptr;
  CPageStatus* statusPage_ = nullptr;
  CPageProfile* profilePage_ = nullptr;
  CPageSiteSurvey* siteSurveyPage_ = nullptr;
  // The index shown before the latest tab change, kept so the Profile page can be told when it is
  // left.
  int shownPage_ = kPageStatus;
  CPageAbout* aboutPage_ = nullptr;
  GradientLevelBar* signalBar_ = nullptr;
  GradientLevelBar* linkBar_ = nullptr;
  QPushButton* radioButton_ = nullptr;
  QLabel* privacyIcon_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  QAction* autoRunAction_ = nullptr;
  // keyringBoxes_ is declared before keyringOffer_, so it is destroyed after it: the offer, which
  // calls into the boxes, goes first, and then the boxes join any move thread.
  KeyringOfferBoxes keyringBoxes_{this};
  std::unique_ptr<KeyringOffer> keyringOffer_;
};
