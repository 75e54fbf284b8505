// "Profile": the modal editor of one profile, with its General and Security
// pages over a working copy. The caller reads the copy back after OK.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>

#include "nic/card_session.h"
#include "pages/model/profile_editor.h"
#include "platform/timer_service.h"

class EditorPage;

// Closes the editor when the adapter goes away.
inline constexpr uint32_t kTimerEditorAdapterWatchPeriod = 1000;

class CProfileEditor final : public QDialog {
  Q_OBJECT

 public:
  // `profile` is copied; `isNew` for "&New" (and the Site Survey's double click).
  CProfileEditor(CardSession& card, TimerService& timers, const Profile& profile, bool isNew,
                 QWidget* parent);
  ~CProfileEditor() override;

  // The working copy, read after Accepted.
  const Profile& profile() const { return model_.profile(); }

  void done(int result) override;

 private:
  EditorPage* Page(int index) const;
  void OnPageChanged(int index);
  void OnOk();

  CardSession& card_;
  TimerService& timers_;
  ProfileEditorModel model_;
  QLineEdit* name_;
  QTabWidget* sheet_;
  int shownPage_ = 0;
  bool restoringPage_ = false;
};
