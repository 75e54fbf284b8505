/*
 * Builds the About page and keeps it fed. The constructor makes the two history graphs at once,
 * fills the model's program texts and wires the recorder, the optional CSV log, the graph tooltips
 * and the context menu. BuildControls later adds the labelled text fields. Callers drive the page
 * through RefreshAdapterFields, which passes the card's static record (or null when the card is
 * unusable) to the model and copies its texts to the labels, and SampleMeters, which records one
 * sample and feeds both graphs. An export copies the recorder's history onto a worker thread,
 * which queues its report back to the window's thread; the destructor joins that worker.
 */
#include "pages/page_about.h"

#include <QGroupBox>
#include <QMenu>

#include "controls/context_menu_keys.h"
#include "controls/dialog_units.h"
#include "nic/link_history_csv.h"
#include "nic/nic_library.h"
#include "pages/file_choice.h"
#include "pages/modal_runner.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"
#include "resources/string_table.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(VisibleText(text)); }

// One of the page's frames of fields, named, down its left side.
QGroupBox* AddFrame(QWidget* page, const char* id, const char* title, int y, int height) {
  auto* frame = new QGroupBox(QString::fromLatin1(title), page);
  frame->setObjectName(QString::fromLatin1(id));
  // The frames take x 7 to 187 in dialog units, so they stay clear of the meters, which start at
  // 192.
  DialogUnits().Place(frame, 7, y, 180, height);
  return frame;
}

}  // namespace

CPageAbout::CPageAbout(const PageServices& services, QWidget* parent)
    : LateBuiltPage(parent), card_(services.card), recorder_(services.unixTime) {
  setObjectName(QString::fromLatin1(ids::about_page::kPage));
  setFont(DialogUnits::TemplateFont());
  const DialogUnits du;

  signalMeter_ = new HistoryGraph(this);
  signalMeter_->setObjectName(QString::fromLatin1(ids::about_page::kSignalGraph));
  linkMeter_ = new HistoryGraph(this);
  linkMeter_->setObjectName(QString::fromLatin1(ids::about_page::kLinkGraph));
  const int meterLeft = du.X(192);
  signalMeter_->move(meterLeft, du.Y(4));
  // The link meter goes under the signal meter with a 4-unit gap, using the signal meter's height
  // as it stands once it is made.
  linkMeter_->move(meterLeft, du.Y(4) + signalMeter_->height() + du.Y(4));

  const ProgramPaths& environment = services.program;
  model_.SetProgramTexts(environment.programPath,
                         environment.programFolder + "/" + kNicLibraryFileName);
  signalMeter_->SetCaption(QString::fromUtf8(LoadResourceString(strings::kSignalStrength)));
  linkMeter_->SetCaption(QString::fromUtf8(LoadResourceString(strings::kLinkQuality)));
  // The history is cleared before any tick can add a sample.
  model_.ResetMeterHistory();
  const LinkCsvLogSetting csvLog =
      ReadLinkCsvLogSetting(SettingsStore(services.program.applicationName));
  // A CSV log is attached only when the stored setting enables it, and it is given the setting's
  // maxBytes.
  if (csvLog.enabled)
    recorder_.SetCsvLog(std::make_unique<LinkCsvLog>(LinkCsvLogPath(), csvLog.maxBytes));
  for (HistoryGraph* meter : {signalMeter_, linkMeter_}) {
    OfferContextMenu(meter, [this](const QPoint& at) { ShowGraphMenu(at); });
    // ticksBack counts samples back from the newest; when the recorder holds nothing that far
    // back, the optional is empty and the tooltip text is empty.
    meter->SetSampleText([this](int ticksBack) {
      const std::optional<LinkSample> sample = recorder_.Recent(static_cast<size_t>(ticksBack));
      // Numbers and a time only: nothing from the air to escape.
      return sample ? QString::fromStdString(LinkSampleTip(*sample)) : QString();
    });
  }
}

void CPageAbout::BuildControls() {
  QGroupBox* driver = AddFrame(this, ids::about_page::kDriverGroup, "Driver", 4, 46);
  driverVersion_ =
      AddField(driver, ids::about_page::kDriverVersion, nullptr, "Driver Version:", 12);
  driverDate_ = AddField(driver, ids::about_page::kDriverDate, nullptr, "Driver Date:", 26);

  QGroupBox* utility = AddFrame(this, ids::about_page::kUtilityGroup, "Utility", 56, 46);
  utilityVersion_ =
      AddField(utility, ids::about_page::kUtilityVersion, nullptr, "Utility Version:", 12);
  utilityDate_ = AddField(utility, ids::about_page::kUtilityDate, nullptr, "Utility Date:", 26);
  // Kept filled but never shown, as the page has always done.
  libraryVersion_ = AddField(utility, ids::about_page::kLibraryVersion,
                             ids::about_page::kLibraryVersionCaption, "Library Version:", 40);
  libraryVersion_->hide();
  // The caption is found by the object name that AddField set from kLibraryVersionCaption; the
  // other fields pass nullptr and get unnamed captions.
  utility->findChild<QLabel*>(QString::fromLatin1(ids::about_page::kLibraryVersionCaption))->hide();

  QGroupBox* card = AddFrame(this, ids::about_page::kCardGroup, "Network Card", 108, 32);
  macAddress_ = AddField(card, ids::about_page::kMacAddress, nullptr, "MAC Address:", 12);
  // Before the meters, made first, as a screen reader reads the page.
  for (QWidget* box : {driver, utility, card}) box->stackUnder(signalMeter_);
  // The model's texts may already be set before the controls existed, so they are copied in at
  // once.
  ShowTexts();
}

CPageAbout::~CPageAbout() {
  // The writer reports back to this page; it ends before the page does.
  if (exporter_.joinable()) exporter_.join();
}

// Places a caption at x 8 (62 wide) and a plain-text, mouse-selectable value at x 72 (104 wide),
// both 10 units high at row y inside the frame. labelId is optional.
QLabel* CPageAbout::AddField(QWidget* frame, const char* id, const char* labelId, const char* label,
                             int y) {
  const DialogUnits du;
  auto* caption = new QLabel(QString::fromLatin1(label), frame);
  if (labelId != nullptr) caption->setObjectName(QString::fromLatin1(labelId));
  du.Place(caption, 8, y, 62, 10);
  auto* field = new QLabel(frame);
  field->setObjectName(QString::fromLatin1(id));
  field->setTextFormat(Qt::PlainText);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  du.Place(field, 72, y, 104, 10);
  caption->setBuddy(field);  // labelled-by for a screen reader
  return field;
}

void CPageAbout::RefreshAdapterFields() {
  if (card_.IsAdapterUsable()) {
    const StaticProperty capabilities = card_.StaticRecord();
    model_.RefreshAdapterFields(&capabilities);
  } else {
    // Null tells the model there is no adapter record to show.
    model_.RefreshAdapterFields(nullptr);
  }
  ShowTexts();
}

void CPageAbout::SampleMeters() {
  const bool usable = card_.IsAdapterUsable();
  // Frame rates are read only when the adapter is usable; otherwise an empty FrameRates is
  // recorded with the status.
  recorder_.Record(usable, card_.StatusRecord(), usable ? card_.GetTxRxFrames() : FrameRates{});
  const MeterSample sample = model_.SampleMeters(usable, card_.StatusRecord());
  signalMeter_->AddSample(sample.signal);
  linkMeter_->AddSample(sample.link);
}

void CPageAbout::ShowTexts() {
  if (macAddress_ == nullptr) return;  // shown when made
  macAddress_->setText(Text(model_.macAddress));
  driverDate_->setText(Text(model_.driverDate));
  driverVersion_->setText(Text(model_.driverVersion));
  libraryVersion_->setText(Text(model_.libraryVersion));
  utilityVersion_->setText(Text(model_.utilityVersion));
  utilityDate_->setText(Text(model_.utilityDate));
}

void CPageAbout::ShowGraphMenu(const QPoint& globalPosition) {
  // The menu deletes itself once closed, so each right-click builds a fresh one. Export stays
  // disabled while a writer is still running.
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(ids::about_page::kGraphMenu));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* exportAction = menu->addAction(tr("&Export..."), this, &CPageAbout::ExportHistory);
  exportAction->setEnabled(!exporting_);
  menu->popup(globalPosition);
}

void CPageAbout::ExportHistory() {
  const auto path = ChooseFile(this, {tr("Export Link History"), ids::about_page::kExportDialog,
                                      true, "csv", tr("CSV files (*.csv)")});
  if (!path) return;
  if (exporter_.joinable()) exporter_.join();  // done: its report came in
  // This is set before the thread starts, so a menu opened meanwhile cannot start a second export.
  exporting_ = true;
  // A copy of the ring, so that the ticks go on while it is written.
  exporter_ = std::thread([this, path = *path, history = recorder_.history()] {
    std::string error;
    // On success, %n takes the sample count to choose the plural form and %1 takes the path; on
    // failure, the writer's error text is shown instead.
    const QString report =
        ExportLinkHistoryCsv(history, path, &error)
            ? tr("Wrote %n samples to %1.", nullptr, static_cast<int>(history.size()))
                  .arg(QString::fromStdString(VisibleText(path)))
            : QString::fromStdString(VisibleText(error));
    // The queued call runs ReportExport on the window's thread; the thread object itself is joined
    // by the next export or by the destructor.
    QMetaObject::invokeMethod(
        this, [this, report] { ReportExport(report); }, Qt::QueuedConnection);
  });
}

void CPageAbout::ReportExport(const QString& text) {
  // Clears the flag so Export is offered again, then shows the report, success or error alike, in
  // a warning box.
  exporting_ = false;
  Modal().Warn(this, text);
}
