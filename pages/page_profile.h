// The "Profile" page: stored profiles, the adapter's ordered active list, and
// the automatic connection through it. Its rules live in ProfilePageModel and
// run from the start; this class shows what they decide and hands them the
// user's clicks. The controls are made late (LateBuiltPage).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <thread>

#include "pages/late_built_page.h"
#include "pages/model/profile_page_model.h"
#include "pages/model/profile_transfer_actions.h"
#include "pages/page_services.h"

class CPageProfile final : public LateBuiltPage, private ProfilePageView {
  Q_OBJECT

 public:
  explicit CPageProfile(const PageServices& services, QWidget* parent = nullptr);
  ~CPageProfile() override;

  // A profile was stored: its row shows what was saved.
  void UpdateProfileRow(const Profile& profile) { model_.UpdateProfileRow(profile); }
  // The window brought another page forward while this one was current.
  void OnPageLeft() { model_.LeavePage(); }
  const ProfilePageModel& model() const { return model_; }

 private:
  // ProfilePageView.
  void ShowProfileRows(const std::vector<ProfileRow>& rows, int selected) override;
  void ShowActiveEntries(const std::vector<ActiveEntry>& entries, int selected) override;
  void MarkProfileRow(int row) override;
  void ShowFailures(const std::vector<std::string>& failures) override;
  void FocusActiveList() override;
  void ShowPopulated(bool populated) override;
  void ShowDirty(bool dirty) override;
  void ShowNetworkKind(bool infrastructure) override;
  bool EditProfile(Profile& profile, bool isNew) override;
  void Warn(const std::string& text) override;
  bool AskYesNo(const std::string& text, Icon icon) override;
  void NotifyFailure(const std::string& title, const std::string& text) override;

  // A click anywhere on the profile list, beside the rows too.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void BuildControls() override;
  void BuildLists();
  // The profile list's context menu: Export..., Import..., Share...
  void ShowTransferMenu(const QPoint& globalPosition);
  void ExportProfiles();
  void ImportProfiles();
  // On the window's thread, once the importer read the file.
  void StoreImport(const std::string& path, ImportRead read);
  void ShareProfile();
  void BuildButtons();
  // The entry images marked as failed, made at the first call.
  const QList<QIcon>& FailedImages();
  QPushButton* AddButton(const char* id, const QString& text, int x, int y, int width, int height,
                         void (ProfilePageModel::*command)());
  static int SelectedRow(const QTableWidget* list);

  CardSession& card_;
  TimerService& timers_;
  PageServices::Notify notify_;
  QTableWidget* profiles_ = nullptr;
  QTableWidget* active_ = nullptr;
  QList<QWidget*> commandControls_;  // the twelve controls enabled together
  QList<QPushButton*> arrows_;
  QLabel* arrowsPicture_ = nullptr;
  QPushButton* undo_ = nullptr;
  QLabel* undoPicture_ = nullptr;
  QRadioButton* infrastructure_ = nullptr;
  QRadioButton* adHoc_ = nullptr;
  QList<QIcon> images_;
  QList<QIcon> failedImages_;  // the same, marked as failed; see FailedImages
  QList<int> entryImages_;     // the active entries' images, in list order
  ProfileTransferActions transfer_;
  std::thread importer_;  // the last import's reader
  bool importing_ = false;
  // Last: it starts the page's timer and calls back into the controls.
  ProfilePageModel model_;
};
