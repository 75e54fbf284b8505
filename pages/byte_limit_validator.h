// Limits an edit to the bytes (UTF-8) that the field it feeds can store.
// Unlike QLineEdit's own limit it never cuts a text the program set: a text
// already longer than the limit may still shrink, just not grow.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <string_view>

class ByteLimitValidator final : public QValidator {
  Q_OBJECT

 public:
  // Installs itself on `edit`, which owns it.
  ByteLimitValidator(QLineEdit* edit, int maxBytes);

  void SetMaxBytes(int maxBytes) { maxBytes_ = maxBytes; }
  State validate(QString& input, int& position) const override;

 private:
  int maxBytes_;
  int shownBytes_;
};

// Limits `edit` to `maxBytes`, or changes the limit it has.
void LimitEditBytes(QLineEdit& edit, int maxBytes);
// Limits `edit` to what the profile's text row `fieldName` stores.
void LimitEditToField(QLineEdit& edit, std::string_view fieldName);
