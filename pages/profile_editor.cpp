/*
 * Runs the modal Profile editor: a name edit above a tab sheet holding the General and Security
 * pages, both working on the ProfileEditorModel's copy of the profile. Switching tabs asks the
 * page being left to accept its input, and goes back to it if it refuses. OK checks the name, then
 * the shown page, then asks before overwriting a stored profile of the same name. A timer started
 * in the constructor rejects the dialog once the adapter stops being usable, and done() and the
 * destructor both kill that timer.
 */
#include "pages/profile_editor.h"

#include "controls/accessible_names.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "pages/page_profile_general.h"
#include "pages/page_profile_security.h"
#include "resources/control_ids.h"

namespace {

constexpr const char* kCaption = "Profile";

}  // namespace

CProfileEditor::CProfileEditor(CardSession& card, TimerService& timers, const Profile& profile,
                               bool isNew, QWidget* parent)
    : QDialog(parent),
      card_(card),
      timers_(timers),
      model_(profile, isNew, card.LastAppliedName()) {
  SetUpDialog(*this, ids::profile_editor::kDialog, kCaption, 316, 214);
  QLabel* nameCaption = AddLabel(this, "Profile Name:", 7, 9, 50);
  name_ = AddEdit(this, ids::profile_editor::kProfileName, 60, 7, 150);
  TieCaption(nameCaption, name_);
  LimitEditToField(*name_, "ProfileName");
  name_->setText(FromText(model_.ShownName()));
  name_->setEnabled(model_.NameEditEnabled());

  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QString::fromLatin1(ids::profile_editor::kPages));
  DialogUnits().Place(sheet_, 7, 25, 302, 166);
  auto* general =
      new CPageProfileGeneral(card, model_.profile(), model_.isNew(), model_.current(), sheet_);
  auto* security = new CPageProfileSecurity(model_.profile(), sheet_);
  sheet_->addTab(general, QStringLiteral("General"));
  sheet_->addTab(security, QStringLiteral("Security"));
  // Both pages read the profile once, the first page last, as it is shown.
  security->OnShow();
  general->OnShow();
  // Matches shownPage_'s initial 0, so OnPageChanged starts from the General page.
  sheet_->setCurrentIndex(0);
  connect(sheet_, &QTabWidget::currentChanged, this, &CProfileEditor::OnPageChanged);

  QPushButton* ok = AddOkCancel(*this, 205, 195);
  connect(ok, &QPushButton::clicked, this, &CProfileEditor::OnOk);
  setWindowTitle(FromText(model_.Caption(kCaption)));

  // The lambda captures this, which is why the timer is killed in done() and in the destructor.
  timers_.SetTimer(kTimerEditorAdapterWatch, kTimerEditorAdapterWatchPeriod, [this] {
    if (!card_.IsAdapterUsable()) reject();
  });
}

CProfileEditor::~CProfileEditor() { timers_.KillTimer(kTimerEditorAdapterWatch); }

void CProfileEditor::done(int result) {
  // accept() and reject() both end in done(), so the watch stops as soon as the dialog closes, not
  // only when it is destroyed.
  timers_.KillTimer(kTimerEditorAdapterWatch);
  QDialog::done(result);
}

EditorPage* CProfileEditor::Page(int index) const {
  // The cast holds because every tab added in the constructor is an EditorPage.
  return static_cast<EditorPage*>(sheet_->widget(index));
}

void CProfileEditor::OnPageChanged(int index) {
  // setCurrentIndex below emits currentChanged again; this flag turns that nested call into a
  // no-op.
  if (restoringPage_) return;
  // A page that refuses to be left is shown again.
  if (!Page(shownPage_)->OnLeave()) {
    restoringPage_ = true;
    sheet_->setCurrentIndex(shownPage_);
    restoringPage_ = false;
    return;
  }
  shownPage_ = index;
  Page(index)->OnShow();
}

void CProfileEditor::OnOk() {
  // The name is checked first, against the card's last applied name.
  if (auto message = model_.TakeName(ToText(name_->text()), card_.LastAppliedName())) {
    Modal().Warn(this, FromText(*message));
    name_->setFocus();
    return;
  }
  // Only the shown page is asked here; a page already left passed OnLeave when it was left.
  if (!Page(shownPage_)->OnLeave()) return;
  // Storing under another stored profile's name would replace it, keys and
  // all: asked last, No unless chosen.
  const std::optional<std::string> replaced =
      model_.ReplacedProfile(card_.ProfileNames().value_or(std::vector<std::string>{}));
  if (replaced &&
      !Modal().AskYesNoDefaultNo(this, FromText(ReplaceStoredProfileQuestion(*replaced)),
                                 QMessageBox::Question)) {
    name_->setFocus();
    return;
  }
  accept();
}
