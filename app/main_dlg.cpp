/*
 * Builds the main window's widgets at fixed dialog-unit positions and forwards the MainView calls
 * from MainDlgLogic to them. The constructor's order matters. The logic object comes first,
 * because control callbacks and the page services refer to it. The controls and the tray menu
 * exist before Initialize fills the adapter list and the tray, and the keyring offer starts last
 * with the logic's session and timers. User actions flow back into logic_ through lambdas, while
 * closing, Enter and Escape only hide the window.
 */
#include "app/main_dlg.h"

#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QShortcut>
#include <QShowEvent>

#include "app/window_accessibility.h"
#include "app/window_activation.h"
#include "controls/accessible_names.h"
#include "controls/accessible_tab_bar.h"
#include "controls/dialog_units.h"
#include "controls/rendered_images.h"
#include "pages/page_about.h"
#include "pages/page_profile.h"
#include "pages/page_site_survey.h"
#include "pages/page_status.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"
#include "resources/string_table.h"

namespace {

// Pixel sizes, unlike the dialog-unit positions used below; the logo and icons are rendered at
// exactly these sizes.
constexpr int kLogoWidth = 160;
constexpr int kLogoHeight = 35;
constexpr int kRadioIconSize = 32;
constexpr int kPrivacyIconSize = 16;

QString ResourceText(int id) { return QString::fromUtf8(LoadResourceString(id)); }

}  // namespace

// A parentless top-level window with title, system menu, minimise and close buttons but no
// maximise button.
CMainDlg::CMainDlg(Services services)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      quit_(std::move(services.quit)) {
  InstallWindowAccessibility();
  InstallTabBarAccessibility();
  setObjectName(QString::fromLatin1(ids::main_window::kWindow));
  setWindowTitle(ResourceText(strings::kCaption));
  setWindowIcon(LoadNumberedIcon(kWindowIcon, DecodedSizes::kNotKept));
  setFont(DialogUnits::TemplateFont());
  // The logic keeps this window as its MainView; services.environment is moved out here, so it
  // must not be read from `services` afterwards.
  logic_ = std::make_unique<MainDlgLogic>(services.library, services.clock, services.timers, *this,
                                          services.shell, std::move(services.environment));
  BuildControls();
  BuildTrayMenu();
  // Initialize runs only after BuildControls and BuildTrayMenu, because it calls back into the
  // view (adapter entries, privacy icon) through the widget pointers they set.
  logic_->Initialize();
  // Made after Initialize has opened the session; it gets its own settings store, named by the
  // application name.
  keyringOffer_ = std::make_unique<KeyringOffer>(
      logic_->session(), logic_->timers(), SettingsStore(logic_->environment().applicationName),
      keyringBoxes_);
  keyringOffer_->Start();
}

// The logic's destructor calls Shutdown too; the second call returns at once because the session
// is already closed.
CMainDlg::~CMainDlg() { logic_->Shutdown(); }

void CMainDlg::BuildControls() {
  // du turns the dialog-unit coordinates given to X, Y and Place into pixels.
  const DialogUnits du;
  auto* logo = new QLabel(this);
  logo->setObjectName(QString::fromLatin1(ids::main_window::kLogo));
  logo->setPixmap(
      LoadRenderedIcon(QStringLiteral(":/bitmaps/242")).pixmap(kLogoWidth, kLogoHeight));
  // The position is in dialog units, but the size stays in pixels so that it matches the pixmap.
  logo->setGeometry(du.X(7), du.Y(4), kLogoWidth, kLogoHeight);

  auto* adapterLabel = new QLabel(QStringLiteral("Adapter:"), this);
  adapterLabel->setObjectName(QString::fromLatin1(ids::main_window::kAdapterCaption));
  du.Place(adapterLabel, 186, 11, 34, 10);
  adapters_ = new QComboBox(this);
  adapters_->setObjectName(QString::fromLatin1(ids::main_window::kAdapters));
  du.Place(adapters_, 222, 9, 171, 13);
  TieCaption(adapterLabel, adapters_);
  // activated fires only for the user's own choices, not for SelectAdapterEntry's setCurrentIndex,
  // so the logic is not re-entered when it selects an entry itself.
  connect(adapters_, &QComboBox::activated, this,
          [this](int index) { logic_->OnAdapterListSelection(index); });

  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QString::fromLatin1(ids::main_window::kPages));
  du.Place(sheet_, 7, 30, 386, 194);
  // Every page gets the same services: the session, timers and environment, a callback that
  // switches to the Profile tab, one that shows a tray message, and the environment's unixTime.
  const PageServices services{logic_->session(),
                              logic_->timers(),
                              logic_->environment(),
                              [this] { sheet_->setCurrentIndex(kPageProfile); },
                              [this](const std::string& title, const std::string& text) {
                                logic_->trayIcon().ShowMessage(title, text);
                              },
                              logic_->environment().unixTime};
  statusPage_ = new CPageStatus(services);
  profilePage_ = new CPageProfile(services);
  siteSurveyPage_ = new CPageSiteSurvey(services);
  aboutPage_ = new CPageAbout(services);
  // Tabs are added in the order that the kPage constants number them.
  sheet_->addTab(statusPage_, QStringLiteral("Card Status"));
  sheet_->addTab(profilePage_, QStringLiteral("Profile"));
  sheet_->addTab(siteSurveyPage_, QStringLiteral("Site Survey"));
  sheet_->addTab(aboutPage_, QStringLiteral("About"));
  sheet_->setCurrentIndex(kPageStatus);
  // The Profile page asks about its unsaved active list when it is left.
  connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) {
    if (shownPage_ == kPageProfile && index != kPageProfile) profilePage_->OnPageLeft();
    shownPage_ = index;
  });
  AddPageSwitchKeys();

  privacyIcon_ = new QLabel(this);
  privacyIcon_->setObjectName(QString::fromLatin1(ids::main_window::kPrivacyIcon));
  privacyIcon_->setGeometry(du.X(9), du.Y(234), kPrivacyIconSize, kPrivacyIconSize);
  privacyIcon_->hide();

  auto* signalLabel = new QLabel(QStringLiteral("Signal Level:"), this);
  signalLabel->setObjectName(QString::fromLatin1(ids::main_window::kSignalCaption));
  du.Place(signalLabel, 24, 230, 52, 10);
  signalBar_ = new GradientLevelBar(this);
  signalBar_->setObjectName(QString::fromLatin1(ids::main_window::kSignalBar));
  du.Place(signalBar_, 78, 229, 220, 11);
  TieCaption(signalLabel, signalBar_);
  auto* linkLabel = new QLabel(QStringLiteral(" Link Quality:"), this);
  linkLabel->setObjectName(QString::fromLatin1(ids::main_window::kLinkCaption));
  du.Place(linkLabel, 24, 245, 52, 10);
  linkBar_ = new GradientLevelBar(this);
  linkBar_->setObjectName(QString::fromLatin1(ids::main_window::kLinkBar));
  du.Place(linkBar_, 78, 244, 220, 11);
  TieCaption(linkLabel, linkBar_);

  radioButton_ = new QPushButton(this);
  radioButton_->setObjectName(QString::fromLatin1(ids::main_window::kRadio));
  radioButton_->setIconSize(QSize(kRadioIconSize, kRadioIconSize));
  du.Place(radioButton_, 306, 228, 87, 28);
  radioButton_->setIcon(LoadNumberedIcon(305));
  radioButton_->setText(ResourceText(strings::kDisableRadio));
  connect(radioButton_, &QPushButton::clicked, this, [this] { logic_->ToggleRadio(); });

  // Every placement above assumes a window of 400 by 262 dialog units, which cannot be resized.
  setFixedSize(du.X(400), du.Y(262));
}

void CMainDlg::AddPageSwitchKeys() {
  // From any control, lists included, as a property sheet does.
  const auto step = [this](int by) {
    const int count = sheet_->count();
    // Adding count before the modulo keeps the index non-negative: with 4 pages, stepping -1 from
    // page 0 gives (0 - 1 + 4) % 4 = 3.
    sheet_->setCurrentIndex((sheet_->currentIndex() + by + count) % count);
  };
  const struct {
    QKeySequence keys;
    int by;
  } switches[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                  {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                  {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& entry : switches) {
    // Each QShortcut is parented to the window, which deletes it; with the default window context
    // it fires whichever child has focus.
    connect(new QShortcut(entry.keys, this), &QShortcut::activated, this,
            [step, by = entry.by] { step(by); });
  }
}

void CMainDlg::BuildTrayMenu() {
  trayMenu_ = new QMenu(this);
  trayMenu_->setObjectName(QString::fromLatin1(ids::main_window::kTrayMenu));
  QAction* about = trayMenu_->addAction(QStringLiteral("About"));
  about->setObjectName(QString::fromLatin1(ids::main_window::kAboutCommand));
  connect(about, &QAction::triggered, this, [this] { logic_->OnAboutCommand(); });
  autoRunAction_ = trayMenu_->addAction(QStringLiteral("Auto Run"));
  autoRunAction_->setObjectName(QString::fromLatin1(ids::main_window::kAutoRunCommand));
  autoRunAction_->setCheckable(true);
  // The check mark shows the state before the click; the registry decides
  // it again the next time the menu opens.
  connect(autoRunAction_, &QAction::triggered, this,
          [this](bool checkedNow) { logic_->ToggleAutoRun(!checkedNow); });
  QAction* exit = trayMenu_->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QString::fromLatin1(ids::main_window::kExitCommand));
  connect(exit, &QAction::triggered, this, [this] { logic_->OnExitCommand(); });
}

void CMainDlg::ClearAdapterEntries() { adapters_->clear(); }

void CMainDlg::AddAdapterEntry(const std::string& text) {
  adapters_->addItem(QString::fromStdString(VisibleText(text)));
}

void CMainDlg::SelectAdapterEntry(int index) { adapters_->setCurrentIndex(index); }

void CMainDlg::SetPrivacyIconVisible(bool visible) {
  // Drawn when first shown: most starts never show it.
  if (visible && privacyIcon_->pixmap().isNull())
    privacyIcon_->setPixmap(LoadNumberedIcon(297).pixmap(kPrivacyIconSize, kPrivacyIconSize));
  privacyIcon_->setVisible(visible);
}

void CMainDlg::SetBars(int signal, int link) {
  signalBar_->SetPosition(signal);
  linkBar_->SetPosition(link);
}

void CMainDlg::ShowRadioState(bool on) {
  radioButton_->setIcon(LoadNumberedIcon(on ? 305 : 304));
  radioButton_->setText(ResourceText(on ? strings::kDisableRadio : strings::kEnableRadio));
  // repaint draws the new icon and text at once, rather than at a later turn of the event loop.
  radioButton_->repaint();
}

void CMainDlg::HideWindow() {
  // A disabled window is enabled again before it hides, so it accepts input when it is next shown.
  if (!isEnabled()) setEnabled(true);
  hide();
}

void CMainDlg::ShowWindowInFront() { BringWindowForward(*this); }

void CMainDlg::RestoreWindowInFront() {
  // Only a minimised window changes state; a normal or maximised one is just brought forward.
  if (isMinimized()) showNormal();
  BringWindowForward(*this);
}

void CMainDlg::PopupTrayMenu(bool autoRunChecked) {
  // The check mark is set from the value the logic read for this popup, not from the action's
  // previous state.
  autoRunAction_->setChecked(autoRunChecked);
  activateWindow();
  trayMenu_->popup(QCursor::pos());
}

void CMainDlg::RefreshStatusPage() { statusPage_->Refresh(); }
void CMainDlg::RefreshAboutAdapterFields() { aboutPage_->RefreshAdapterFields(); }
void CMainDlg::SampleAboutMeters() { aboutPage_->SampleMeters(); }
void CMainDlg::SiteSurveyAdapterChanged() { siteSurveyPage_->OnAdapterChanged(); }
void CMainDlg::UpdateProfileRow(const Profile& profile) { profilePage_->UpdateProfileRow(profile); }

void CMainDlg::closeEvent(QCloseEvent* event) {
  // The program goes on in the notification area.
  event->ignore();
  hide();
}

void CMainDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // logic_ is checked because the widget exists before the constructor creates the logic.
  if (logic_ != nullptr) logic_->WindowShown();
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on a focused push button presses it; elsewhere it closes the
  // window like Escape.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget()); enter && button != nullptr) {
    button->click();
    return;
  }
  if (event->key() == Qt::Key_Escape || enter) {
    hide();
    return;
  }
  // Other keys get QWidget's default handling.
  QWidget::keyPressEvent(event);
}
