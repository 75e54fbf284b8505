// Answers message boxes and modal dialogs for a test: messages are recorded
// and questions answered from a queue; each dialog goes to the next handler,
// which fills it in and returns the result as the user's click would.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pages/modal_runner.h"

class ScriptedModal final : public ModalRunner {
 public:
  using DialogHandler = std::function<int(QDialog&)>;

  ScriptedModal() { SetModalRunner(this); }
  ~ScriptedModal() override { SetModalRunner(nullptr); }

  void Warn(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }
  bool AskYesNo(QWidget*, const QString& text, QMessageBox::Icon icon) override {
    return Answer(text, icon, false);
  }
  bool AskYesNoDefaultNo(QWidget*, const QString& text, QMessageBox::Icon icon) override {
    return Answer(text, icon, true);
  }
  bool Answer(const QString& text, QMessageBox::Icon icon, bool defaultNo) {
    questions.push_back(text.toStdString());
    questionDefaultsNo.push_back(defaultNo);
    questionIcons.push_back(icon);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int Exec(QDialog& dialog) override {
    dialogs.push_back(dialog.objectName().toStdString());
    if (handlers.empty()) {
      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
      return QDialog::Rejected;
    }
    DialogHandler handler = std::move(handlers.front());
    handlers.pop_front();
    return handler(dialog);
  }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<QMessageBox::Icon> questionIcons;  // one for each question
  std::vector<bool> questionDefaultsNo;          // one for each question
  std::deque<bool> answers;
  std::vector<std::string> dialogs;  // object names, in the order shown
  std::deque<DialogHandler> handlers;
};
