// The "WPA_PSK" dialog without its widgets: the key field shows a placeholder
// instead of a stored key, and typing the placeholder back keeps that key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PreSharedKeyDialogModel {
 public:
  PreSharedKeyDialogModel(std::string storedKey, bool wpa2)
      : key_(std::move(storedKey)), wpa2_(wpa2) {}

  // What the key field shows on opening.
  std::string ShownText() const;
  bool wpa2() const { return wpa2_; }

  // OK: the message to show, or nothing when key() and wpa2() hold the
  // result. The placeholder keeps the stored key only when there is a valid
  // one to keep.
  std::optional<std::string> Accept(std::string_view text, bool wpa2);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  bool wpa2_;
};
