/*
 * Shows what ProfilePageModel decides and hands it the user's input. The page implements
 * ProfilePageView, so the model calls the Show, Mark and Focus methods, and the list signals,
 * clicks and buttons call back into the model. The model starts in the constructor, but the
 * controls are made only in BuildControls (lists, then buttons, then ShowAll). Until then, each
 * view method returns early on a null control. Table refreshes reuse cells and block signals, so
 * an update driven by the model does not come back to it as a selection change. The transfer menu
 * exports profiles, imports them on a worker thread whose result is queued back to StoreImport,
 * and shares one as a QR code.
 */
#include "pages/page_profile.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <iterator>
#include <memory>

#include "controls/accessible_names.h"
#include "controls/arrow_icon.h"
#include "controls/context_menu_keys.h"
#include "controls/dialog_units.h"
#include "controls/image_strip.h"
#include "controls/plain_tool_tip.h"
#include "controls/rendered_images.h"
#include "controls/report_list.h"
#include "pages/edit_profile.h"
#include "pages/file_choice.h"
#include "pages/modal_runner.h"
#include "pages/share_qr_dialog.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"
#include "resources/string_table.h"
#include "transfer/qr_code.h"

namespace {

// Profile list column widths in device-independent pixels; Qt scales them.
constexpr int kProfileColumnWidths[] = {100, 100, 80, 60};
// Width of the active list's single column, in device-independent pixels.
constexpr int kActiveColumnWidth = 150;
// The edge of each arrow button in pixels. The buttons are spaced two edges apart, at offsets 0,
// 32, 64 and 96.
constexpr int kArrowSize = 16;

// Passes the string through VisibleText before converting it for the lists.
QString Shown(const std::string& text) { return QString::fromStdString(VisibleText(text)); }

// The column count comes from the number of headings; selection is limited to one row at a time.
QTableWidget* NewReportList(QWidget* parent, const char* id, const QStringList& headings) {
  auto* list = new QTableWidget(parent);
  list->setObjectName(QString::fromLatin1(id));
  SetUpReportList(*list);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setColumnCount(static_cast<int>(headings.size()));
  list->setHorizontalHeaderLabels(headings);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->horizontalHeader()->setHighlightSections(false);
  return list;
}

// Puts `texts` into row `row`, reusing its cells, so a refresh does not move
// the list or its selection.
void SetRow(QTableWidget* list, int row, const QStringList& texts, const QIcon& icon) {
  // Missing cells are created, and a cell's text is written only when it differs, which leaves
  // unchanged cells untouched.
  for (int column = 0; column < texts.size(); ++column) {
    QTableWidgetItem* item = list->item(row, column);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      list->setItem(row, column, item);
    }
    if (item->text() != texts[column]) item->setText(texts[column]);
  }
  // Only the first cell of a row carries the icon.
  list->item(row, 0)->setIcon(icon);
}

// The entry's image with a warning sign in its lower right quarter: the mark
// of a profile whose last attempt failed.
QIcon WithWarningMark(const QIcon& image, const QIcon& warning) {
  // A 16-pixel image gets the sign drawn 8×8 at (8, 8), its lower right quarter. An image with no
  // pixmap becomes a transparent square, so only the sign shows.
  constexpr int kSize = 16;
  QPixmap marked = image.pixmap(kSize, kSize);
  if (marked.isNull()) {
    marked = QPixmap(kSize, kSize);
    marked.fill(Qt::transparent);
  }
  QPainter painter(&marked);
  painter.drawPixmap(kSize / 2, kSize / 2, warning.pixmap(kSize / 2, kSize / 2));
  return QIcon(marked);
}

// Signals are blocked so that a selection made for the model does not call the model back. Any row
// out of range, -1 included, clears the selection.
void SelectRow(QTableWidget* list, int row) {
  const QSignalBlocker blocker(list);
  if (row < 0 || row >= list->rowCount()) {
    list->clearSelection();
    return;
  }
  list->selectRow(row);
}

}  // namespace

// model_ is built last of the members, so every control pointer is already null when it first
// calls the view. Its active list is stored under the program's application name.
CPageProfile::CPageProfile(const PageServices& services, QWidget* parent)
    : LateBuiltPage(parent),
      card_(services.card),
      timers_(services.timers),
      notify_(services.notify),
      transfer_(services.card),
      model_(services.card, *this, services.timers,
             ActiveListStore(SettingsStore(services.program.applicationName))) {
  setObjectName(QString::fromLatin1(ids::profile_page::kPage));
  setFont(DialogUnits::TemplateFont());
  // The model runs from construction; its view calls before BuildControls find null controls and
  // return.
  model_.Start();
}

CPageProfile::~CPageProfile() {
  // The reader reports back to this page; it ends before the page does.
  if (importer_.joinable()) importer_.join();
}

void CPageProfile::BuildControls() {
  // The image strip is loaded before the lists so that the first rows get their icons.
  images_ = LoadImageStrip(QStringLiteral(":/bitmaps/200"));
  BuildLists();
  BuildButtons();
  // Pushes the model's current state into the newly made controls.
  model_.ShowAll();
}

void CPageProfile::BuildLists() {
  const DialogUnits du;
  auto* profilesLabel = new QLabel(QStringLiteral("Profiles"), this);
  du.Place(profilesLabel, 7, 4, 100, 8);
  profiles_ = NewReportList(
      this, ids::profile_page::kProfiles,
      QString::fromUtf8(LoadResourceString(strings::kProfileColumns)).split(QLatin1Char('\n')));
  profiles_->setShowGrid(true);
  for (int column = 0; column < profiles_->columnCount(); ++column) {
    profiles_->setColumnWidth(column, kProfileColumnWidths[column]);
  }
  du.Place(profiles_, 7, 14, 214, 130);
  TieCaption(profilesLabel, profiles_);
  connect(profiles_, &QTableWidget::itemSelectionChanged, this,
          [this] { model_.SetProfileSelection(SelectedRow(profiles_)); });
  // The filter on the viewport sees clicks on blank space below the rows too; see eventFilter.
  profiles_->viewport()->installEventFilter(this);
  OfferContextMenu(profiles_, [this](const QPoint& at) { ShowTransferMenu(at); });
  // A double-click first makes that row the model's selection, so Modify acts on it.
  connect(profiles_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    model_.SetProfileSelection(row);
    model_.Modify();
  });

  auto* activeLabel = new QLabel(QStringLiteral("Active Profile List"), this);
  du.Place(activeLabel, 253, 4, 120, 8);
  // The heading is the profile list's first one.
  active_ = NewReportList(this, ids::profile_page::kActiveList,
                          {profiles_->horizontalHeaderItem(0)->text()});
  active_->setShowGrid(false);
  active_->setColumnWidth(0, kActiveColumnWidth);
  active_->horizontalHeader()->setStretchLastSection(true);
  // Entries are drawn in mid-grey (128, 128, 128) text.
  QPalette grey = active_->palette();
  grey.setColor(QPalette::Text, QColor(128, 128, 128));
  active_->setPalette(grey);
  du.Place(active_, 253, 14, 122, 100);
  TieCaption(activeLabel, active_);
  connect(active_, &QTableWidget::itemSelectionChanged, this,
          [this] { model_.SetActiveSelection(SelectedRow(active_)); });
  connect(active_, &QTableWidget::cellClicked, this,
          [this](int row) { model_.ClickActiveEntry(row, active_->hasFocus()); });
}

// Makes a button placed in dialog units whose click calls the given ProfilePageModel member on
// model_.
QPushButton* CPageProfile::AddButton(const char* id, const QString& text, int x, int y, int width,
                                     int height, void (ProfilePageModel::*command)()) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::fromLatin1(id));
  DialogUnits().Place(button, x, y, width, height);
  connect(button, &QPushButton::clicked, this, [this, command] { (model_.*command)(); });
  return button;
}

void CPageProfile::BuildButtons() {
  const DialogUnits du;
  QPushButton* newButton = AddButton(ids::profile_page::kNew, QStringLiteral("&New"), 7, 150, 50,
                                     16, &ProfilePageModel::New);
  QPushButton* modify = AddButton(ids::profile_page::kModify, QStringLiteral("&Modify"), 63, 150,
                                  50, 16, &ProfilePageModel::Modify);
  QPushButton* remove = AddButton(ids::profile_page::kDelete, QStringLiteral("&Delete"), 119, 150,
                                  50, 16, &ProfilePageModel::Delete);

  // The four arrows between the lists, and the picture that stands in for
  // them while the page is disabled.
  const int arrowsLeft = du.X(229);
  const int arrowsTop = du.Y(40);
  // One row per arrow button: its id, direction, accessible name and model command.
  const struct {
    const char* id;
    Qt::ArrowType direction;
    const char* name;  // read by screen readers: the buttons show only an arrow
    void (ProfilePageModel::*command)();
  } arrows[] = {
      {ids::profile_page::kAddToActive, Qt::RightArrow, "Add to Active Profile List",
       &ProfilePageModel::AddToActiveList},
      {ids::profile_page::kRemoveFromActive, Qt::LeftArrow, "Remove from Active Profile List",
       &ProfilePageModel::RemoveFromActiveList},
      {ids::profile_page::kMoveUp, Qt::UpArrow, "Move Up", &ProfilePageModel::MoveUp},
      {ids::profile_page::kMoveDown, Qt::DownArrow, "Move Down", &ProfilePageModel::MoveDown}};
  for (size_t i = 0; i < std::size(arrows); ++i) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(arrows[i].id));
    button->setIcon(ArrowIcon(arrows[i].direction, palette().color(QPalette::ButtonText)));
    button->setAccessibleName(QString::fromLatin1(arrows[i].name));
    button->setFlat(true);
    // Each arrow sits two edges below the previous one: y offsets of 0, 32, 64 and 96 pixels from
    // arrowsTop.
    button->setGeometry(arrowsLeft, arrowsTop + static_cast<int>(i) * kArrowSize * 2, kArrowSize,
                        kArrowSize);
    connect(button, &QPushButton::clicked, this,
            [this, command = arrows[i].command] { (model_.*command)(); });
    arrows_.append(button);
  }
  arrowsPicture_ = new QLabel(this);
  arrowsPicture_->setObjectName(QString::fromLatin1(ids::profile_page::kArrowsPicture));
  arrowsPicture_->setPixmap(LoadRenderedIcon(QStringLiteral(":/bitmaps/321")).pixmap(16, 64));
  // The picture is 128 pixels tall and top-aligned, covering the arrows' span, which ends at 96 +
  // 16 = 112.
  arrowsPicture_->setGeometry(arrowsLeft, arrowsTop, kArrowSize, kArrowSize * 8);
  arrowsPicture_->setAlignment(Qt::AlignTop);

  infrastructure_ =
      new QRadioButton(QString::fromUtf8(LoadResourceString(strings::kInfrastructure)), this);
  infrastructure_->setObjectName(QString::fromLatin1(ids::profile_page::kInfrastructure));
  du.Place(infrastructure_, 253, 118, 70, 10);
  adHoc_ = new QRadioButton(QStringLiteral("Ad-hoc"), this);
  adHoc_->setObjectName(QString::fromLatin1(ids::profile_page::kAdHoc));
  du.Place(adHoc_, 253, 130, 70, 10);
  // clicked fires only on user action, not on setChecked, so ShowNetworkKind does not echo back
  // into the model.
  connect(infrastructure_, &QRadioButton::clicked, this,
          [this] { model_.ChooseNetworkKind(true); });
  connect(adHoc_, &QRadioButton::clicked, this, [this] { model_.ChooseNetworkKind(false); });

  undo_ = AddButton(ids::profile_page::kUndo, QStringLiteral("&Undo"), 253, 150, 58, 16,
                    &ProfilePageModel::Undo);
  undoPicture_ = new QLabel(this);
  undoPicture_->setObjectName(QString::fromLatin1(ids::profile_page::kUndoPicture));
  undoPicture_->setPixmap(LoadRenderedIcon(QStringLiteral(":/bitmaps/322")).pixmap(48, 16));
  // The picture takes the Undo button's exact place; ShowDirty shows one or the other.
  undoPicture_->setGeometry(undo_->geometry());
  undoPicture_->setAlignment(Qt::AlignCenter);
  AddButton(ids::profile_page::kApply, QStringLiteral("&Apply"), 317, 150, 58, 16,
            &ProfilePageModel::Apply);

  // ShowPopulated enables and disables these together; Apply is not among them.
  commandControls_ = {profiles_, active_, arrows_[0], arrows_[1], arrows_[2],      arrows_[3],
                      newButton, modify,  remove,     undo_,      infrastructure_, adHoc_};
}

int CPageProfile::SelectedRow(const QTableWidget* list) {
  const QList<QTableWidgetSelectionRange> ranges = list->selectedRanges();
  // With single selection, the first range's top row is the selected row; -1 means none.
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Until the controls are made, the rules' own state is what they showed.
void CPageProfile::ShowProfileRows(const std::vector<ProfileRow>& rows, int selected) {
  if (profiles_ == nullptr) return;
  {
    const QSignalBlocker blocker(profiles_);
    // setRowCount drops surplus rows and adds empty ones, which SetRow then fills.
    profiles_->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const ProfileRow& row = rows[i];
      // images_.value gives an empty icon when row.image is out of range.
      SetRow(profiles_, static_cast<int>(i),
             {Shown(row.name), Shown(row.ssid), QString::fromStdString(row.networkType),
              QString::fromStdString(row.encryption)},
             images_.value(row.image));
      // A screen reader and the pointer hear why the row reads as it does.
      const char* because = row.needsKey        ? kNeedsKeyDescription
                            : row.awaitsKeyring ? kAwaitsKeyringDescription
                                                : "";
      // A row that needs neither gets an empty string, which clears an earlier tooltip and
      // description.
      const QString why = QString::fromLatin1(because);
      for (int column = 0; column < profiles_->columnCount(); ++column) {
        QTableWidgetItem* item = profiles_->item(static_cast<int>(i), column);
        if (item == nullptr) continue;
        item->setData(Qt::AccessibleDescriptionRole, why);
        item->setToolTip(why);
      }
    }
  }
  // This runs outside the block above; SelectRow blocks signals by itself.
  SelectRow(profiles_, selected);
}

void CPageProfile::ShowActiveEntries(const std::vector<ActiveEntry>& entries, int selected) {
  if (active_ == nullptr) return;
  {
    const QSignalBlocker blocker(active_);
    active_->setRowCount(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      SetRow(active_, static_cast<int>(i), {Shown(entries[i].name)},
             images_.value(entries[i].image));
    }
    // The image indexes are kept in list order so ShowFailures can pick the matching marked or
    // plain icon per row.
    entryImages_.clear();
    for (const ActiveEntry& entry : entries) entryImages_.append(entry.image);
  }
  SelectRow(active_, selected);
}

void CPageProfile::MarkProfileRow(int row) {
  if (profiles_ == nullptr || row < 0 || row >= profiles_->rowCount()) return;
  // NoUpdate moves the current index to the row without changing which rows are selected.
  profiles_->selectionModel()->setCurrentIndex(profiles_->model()->index(row, 0),
                                               QItemSelectionModel::NoUpdate);
}

bool CPageProfile::eventFilter(QObject* watched, QEvent* event) {
  // On release, as a click on a row arrives once its selection is made.
  if (watched == profiles_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    model_.ClickProfileList();
  // The event is only observed, never consumed; the base class decides the return.
  return QWidget::eventFilter(watched, event);
}

void CPageProfile::FocusActiveList() {
  if (active_ != nullptr) active_->setFocus();
}

void CPageProfile::ShowFailures(const std::vector<std::string>& failures) {
  if (active_ == nullptr) return;
  // Only rows present in both the list and failures are touched; extra entries on either side are
  // ignored.
  const int rows = std::min(active_->rowCount(), static_cast<int>(failures.size()));
  for (int row = 0; row < rows; ++row) {
    const std::string& failure = failures[static_cast<size_t>(row)];
    // The mark on the picture, the reason where the pointer and a screen
    // reader find it.
    const bool failed = !failure.empty();
    const QString why =
        failed ? QStringLiteral("Last attempt failed: ") + QString::fromStdString(failure)
               : QString();
    QTableWidgetItem* item = active_->item(row, 0);
    // entryImages_.value yields 0 for a row it lacks, and the list's value yields an empty icon
    // for a bad index.
    item->setIcon((failed ? FailedImages() : images_).value(entryImages_.value(row)));
    item->setToolTip(PlainToolTip(why));
    item->setData(Qt::AccessibleDescriptionRole, why);
  }
}

const QList<QIcon>& CPageProfile::FailedImages() {
  // Made at the first failure: the warning sign comes from the icon theme,
  // whose lookup was a tenth of the window's start-up.
  if (failedImages_.isEmpty()) {
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Marked images keep the same indexes as images_, so one entry index serves both lists.
    for (const QIcon& image : images_) failedImages_.append(WithWarningMark(image, warning));
  }
  return failedImages_;
}

void CPageProfile::ShowPopulated(bool populated) {
  // arrowsPicture_ stands as the sign that BuildButtons has run.
  if (arrowsPicture_ == nullptr) return;
  for (QWidget* control : commandControls_) control->setEnabled(populated);
  for (QPushButton* arrow : arrows_) arrow->setVisible(populated);
  arrowsPicture_->setVisible(!populated);
}

void CPageProfile::ShowDirty(bool dirty) {
  if (undo_ == nullptr) return;
  undo_->setEnabled(dirty);
  undo_->setVisible(dirty);
  undoPicture_->setVisible(!dirty);
}

void CPageProfile::ShowNetworkKind(bool infrastructure) {
  if (infrastructure_ == nullptr) return;
  // The two are exclusive: checking one unchecks the other.
  (infrastructure ? infrastructure_ : adHoc_)->setChecked(true);
}

void CPageProfile::NotifyFailure(const std::string& title, const std::string& text) {
  // notify_ may be empty; the failure is then dropped.
  if (notify_) notify_(title, text);
}

bool CPageProfile::EditProfile(Profile& profile, bool isNew) {
  return EditProfileModally(card_, timers_, profile, isNew, this);
}

void CPageProfile::Warn(const std::string& text) {
  Modal().Warn(this, QString::fromStdString(text));
}

bool CPageProfile::AskYesNo(const std::string& text, Icon icon) {
  // Icon::kWarning maps to a warning box, and every other value to a question box.
  return Modal().AskYesNo(this, QString::fromStdString(text),
                          icon == Icon::kWarning ? QMessageBox::Warning : QMessageBox::Question);
}

void CPageProfile::ShowTransferMenu(const QPoint& globalPosition) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(ids::profile_page::kTransferMenu));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(tr("&Export..."), this, &CPageProfile::ExportProfiles);
  // Import is disabled while a reader thread is still running.
  menu->addAction(tr("&Import..."), this, &CPageProfile::ImportProfiles)->setEnabled(!importing_);
  QAction* share = menu->addAction(tr("&Share..."), this, &CPageProfile::ShareProfile);
  // Share needs a selected profile row.
  share->setEnabled(SelectedRow(profiles_) >= 0);
  menu->popup(globalPosition);
}

void CPageProfile::ExportProfiles() {
  const auto path =
      ChooseFile(this, {tr("Export Profiles"), ids::profile_page::kExportDialog, true, "json", {}});
  if (!path) return;
  // The answer decides whether keys and passwords go into the file; the result text from Export is
  // then shown in a warning box.
  const bool withSecrets = Modal().AskYesNo(
      this,
      tr("Write the keys and passwords into the file too?\nThe file will be readable by you "
         "only."),
      QMessageBox::Question);
  Modal().Warn(this, QString::fromStdString(transfer_.Export(*path, withSecrets)));
}

void CPageProfile::ImportProfiles() {
  const auto path =
      ChooseFile(this, {tr("Import Profiles"), ids::profile_page::kImportDialog, false, {}, {}});
  if (!path) return;
  if (importer_.joinable()) importer_.join();  // done: its networks came in
  // This is set before the thread starts, so the menu cannot start a second import meanwhile.
  importing_ = true;
  // The file is read and mapped on a thread of its own; the questions and
  // the store follow here, once it is done.
  importer_ = std::thread([this, path = *path] {
    // The read result travels in a shared_ptr captured by the queued call, and is moved out once,
    // into StoreImport.
    auto read = std::make_shared<ImportRead>(ReadImport(path));
    QMetaObject::invokeMethod(
        this, [this, path, read] { StoreImport(path, std::move(*read)); }, Qt::QueuedConnection);
  });
}

void CPageProfile::StoreImport(const std::string& path, ImportRead read) {
  // Clears the flag so Import is offered again, even before the questions are asked.
  importing_ = false;
  const std::string report =
      transfer_.StoreImport(path, std::move(read), [this](const std::string& q) {
        // Yes stores over what is there: Enter keeps it.
        return Modal().AskYesNoDefaultNo(this, QString::fromStdString(q), QMessageBox::Question);
      });
  // The model reloads the stored profiles so the imported ones appear in the list.
  model_.ReloadProfileList();
  Modal().Warn(this, QString::fromStdString(report));
}

void CPageProfile::ShareProfile() {
  const int row = SelectedRow(profiles_);
  const auto& rows = model_.profileRows();
  // The selected row is checked against the model's rows, since the table and the model could
  // differ in length.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const std::string& name = rows[static_cast<size_t>(row)].name;
  std::string why;
  const auto text = transfer_.ShareText(name, why);
  // Encoding is tried only when ShareText produced a text; why holds the reason when it did not.
  const auto code = text ? EncodeQrCode(*text) : std::nullopt;
  if (!text || !code) {
    Modal().Warn(this,
                 QString::fromStdString("Profile \"" + VisibleText(name) + "\" cannot be shared: " +
                                        (text ? "it does not fit a QR code" : why) + "."));
    return;
  }
  // The user confirms first; declining ends without showing the code.
  if (!Modal().AskYesNo(this, QString::fromStdString(ShareQuestion(name)), QMessageBox::Question))
    return;
  ShareQrDialog dialog(QString::fromStdString(VisibleText(rows[static_cast<size_t>(row)].ssid)),
                       QString::fromStdString(*text), *code, this);
  Modal().Exec(dialog);
}
