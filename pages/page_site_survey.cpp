/*
 * Runs the Site Survey page. Its rules live in SiteSurveyPageModel from construction on, while its
 * controls are made only in BuildControls. The page is the model's view. A view call that arrives
 * before the controls exist is either remembered (list enablement, progress, pending channel
 * occupancy) or dropped (rows, which the model keeps itself). BuildControls replays these once the
 * widgets are made. A double-click reads the row's SSID, BSSID and network type and asks the model
 * to open a profile for them. The model can in turn call back to edit the new profile, warn, or
 * bring the Profile page forward.
 */
#include "pages/page_site_survey.h"

#include <QHeaderView>
#include <algorithm>
#include <iterator>

#include "controls/dialog_units.h"
#include "controls/image_strip.h"
#include "pages/edit_profile.h"
#include "pages/modal_runner.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"
#include "resources/string_table.h"

namespace {

// Column widths in device-independent pixels; Qt scales them for the screen.
constexpr int kColumnWidths[] = {100, 120, 60, 70, 80, 70};
// These column indexes must match the order of the headings and of the fields passed in AddRow:
// SSID 0, BSSID 1, network type 4.
constexpr int kSsidColumn = 0;
constexpr int kBssidColumn = 1;
constexpr int kNetworkTypeColumn = 4;

// Only the SSID goes through VisibleText in AddRow; the other fields are shown as given.
QString Shown(const std::string& text) { return QString::fromStdString(VisibleText(text)); }

}  // namespace

CPageSiteSurvey::CPageSiteSurvey(const PageServices& services, QWidget* parent)
    : LateBuiltPage(parent),
      card_(services.card),
      timers_(services.timers),
      showProfilePage_(services.showProfilePage),
      model_(services.card, *this, services.timers) {
  setObjectName(QString::fromLatin1(ids::site_survey_page::kPage));
  setFont(DialogUnits::TemplateFont());
}

void CPageSiteSurvey::BuildControls() {
  const DialogUnits du;

  list_ = new SortableListView(this);
  list_->setObjectName(QString::fromLatin1(ids::site_survey_page::kList));
  du.Place(list_, 12, 8, 365, 120);
  // Runs after list_ exists, since it sets up that list's columns and widths.
  SetUpColumns();
  // No caption on the page names the list.
  list_->setAccessibleName(QStringLiteral("Site Survey"));
  list_->SetImages(LoadImageStrip(QStringLiteral(":/bitmaps/200")));
  connect(list_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { OnDoubleClick(row); });

  channels_ = new ChannelView(this);
  channels_->setObjectName(QString::fromLatin1(ids::site_survey_page::kChannelView));
  // The channel view gets the list's exact rectangle, and ShowChannelView swaps which of the two
  // is visible.
  du.Place(channels_, 12, 8, 365, 120);
  channels_->hide();

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QString::fromLatin1(ids::site_survey_page::kProgress));
  progress_->setRange(0, kScanProgressRange);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setAccessibleName(QStringLiteral("Scan Progress"));
  du.Place(progress_, 10, 135, 316, 7);

  auto* hint = new QLabel(
      QStringLiteral("Double click left mouse button to add  specfic item to profile."), this);
  hint->setObjectName(QString::fromLatin1(ids::site_survey_page::kHint));
  du.Place(hint, 18, 148, 269, 8);

  scan_ = new QPushButton(QStringLiteral("Scan"), this);
  scan_->setObjectName(QString::fromLatin1(ids::site_survey_page::kScan));
  du.Place(scan_, 334, 145, 43, 28);
  // The page only forwards the click; enabling, progress and rows come back through the view
  // calls.
  connect(scan_, &QPushButton::clicked, this, [this] { model_.Scan(); });

  channelsToggle_ = new QPushButton(tr("C&hannels"), this);
  channelsToggle_->setObjectName(QString::fromLatin1(ids::site_survey_page::kChannelsToggle));
  channelsToggle_->setCheckable(true);
  du.Place(channelsToggle_, 289, 145, 43, 28);
  connect(channelsToggle_, &QPushButton::toggled, this, &CPageSiteSurvey::ShowChannelView);
  setTabOrder(channels_, channelsToggle_);
  setTabOrder(channelsToggle_, scan_);

  // Replays what the model set before the controls existed.
  SetListEnabled(listEnabled_);
  progress_->setValue(progressPosition_);
  // Rows added before the build were dropped by AddRow, so they come back from the model's own
  // list.
  for (const SiteSurveyRow& row : model_.rows()) AddRow(row);
  if (channelsToShow_) {
    // The pending pair is moved out and then reset, so a later build or call does not show it
    // twice.
    ShowChannels(std::move(channelsToShow_->first), std::move(channelsToShow_->second));
    channelsToShow_.reset();
  }
}

void CPageSiteSurvey::ShowChannelView(bool shown) {
  list_->setVisible(!shown);
  channels_->setVisible(shown);
}

void CPageSiteSurvey::ShowChannels(ChannelOccupancy occupancy, std::vector<std::string> ssids) {
  if (channels_ == nullptr) {
    // emplace on a filled optional replaces it, so only the latest occupancy before the build is
    // kept.
    channelsToShow_.emplace(std::move(occupancy), std::move(ssids));
    return;
  }
  channels_->SetOccupancy(std::move(occupancy), std::move(ssids));
}

void CPageSiteSurvey::SetUpColumns() {
  list_->AddColumns(QString::fromUtf8(LoadResourceString(strings::kSiteSurveyColumns)));
  QHeaderView* header = list_->horizontalHeader();
  // If the resource gives a different number of headings than kColumnWidths has widths, the
  // headings keep their default alignment and widths.
  if (list_->columnCount() != static_cast<int>(std::size(kColumnWidths))) return;
  for (int column = 0; column < list_->columnCount(); ++column) {
    // Every heading but the first is centred.
    if (column > 0) {
      list_->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
    }
    list_->setColumnWidth(column, kColumnWidths[column]);
  }
  // Without this the last column would stretch past its fixed width.
  header->setStretchLastSection(false);
}

void CPageSiteSurvey::DeleteAllRows() {
  if (list_ != nullptr) list_->DeleteAllRows();
}

// Before the list is made, the model's rows are its rows.
void CPageSiteSurvey::AddRow(const SiteSurveyRow& row) {
  if (list_ == nullptr) return;
  list_->AddRow(row.image,
                {Shown(row.ssid), QString::fromStdString(row.bssid),
                 QString::fromStdString(row.channel), QString::fromStdString(row.encryption),
                 QString::fromStdString(row.networkType), QString::fromStdString(row.signal)});
}

void CPageSiteSurvey::SetListEnabled(bool enabled) {
  // Stored before the null check so that BuildControls can replay it.
  listEnabled_ = enabled;
  if (list_ == nullptr) return;
  list_->setEnabled(enabled);
  // Scanning is allowed only while the list is.
  scan_->setEnabled(enabled);
}

void CPageSiteSurvey::SetProgress(int position) {
  // Remembered for replay, as listEnabled_ is.
  progressPosition_ = position;
  if (progress_ != nullptr) progress_->setValue(position);
}

void CPageSiteSurvey::StepProgress() {
  // Clamped, so repeated steps stop at kScanProgressRange instead of passing it.
  SetProgress(std::min(progressPosition_ + kScanProgressStep, kScanProgressRange));
}

bool CPageSiteSurvey::EditNewProfile(Profile& profile) {
  // The true marks the profile as new for the editor.
  return EditProfileModally(card_, timers_, profile, true, this);
}

void CPageSiteSurvey::Warn(const std::string& text) {
  Modal().Warn(this, QString::fromStdString(text));
}

void CPageSiteSurvey::ShowProfilePage() {
  // An empty std::function is skipped, not called.
  if (showProfilePage_) showProfilePage_();
}

void CPageSiteSurvey::OnDoubleClick(int row) {
  const auto cell = [this, row](int column) {
    const QTableWidgetItem* item = list_->item(row, column);
    // A missing cell reads as an empty string, so the model always gets three values.
    return item != nullptr ? item->text().toStdString() : std::string();
  };
  model_.OpenProfileFor(cell(kBssidColumn), cell(kSsidColumn), cell(kNetworkTypeColumn));
}
