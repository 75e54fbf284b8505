// Input rules of the masked key fields, without any widget: a widget reports
// what happened to it and applies the reaction (rewrite the shown text with
// the caret at its end, beep, stop masking, select everything).
#pragma once

#include <string>
#include <string_view>

enum class KeyEntryKind {
  KeyEdit,     // a WEP key or passphrase: masked until the user types into it
  SecretEdit,  // a pre-shared key: masked for good
};

enum class EditKey { Home, End, Left, Right, Up, Down, Other };

// The refusal beep.
inline constexpr int kRefusalBeepHz = 550;
inline constexpr int kRefusalBeepMs = 100;

struct KeyEntryReaction {
  std::string accepted;   // the field's value after the change
  bool rewrite = false;   // show `accepted` and put the caret at its end
  bool beep = false;      // sound the refusal beep
  bool unmasked = false;  // the field stopped masking with this change
};

class KeyEntryFilter {
 public:
  // A SecretEdit starts masked; a KeyEdit when Mask() is called.
  explicit KeyEntryFilter(KeyEntryKind kind);

  // Any character (ASCII format, pre-shared keys) or hex digits only.
  // Restricting to hex also forgets the accepted text.
  void SetAllowAny(bool allowAny);
  bool allowAny() const { return allowAny_; }

  void Mask();
  // Unmasking from outside, e.g. to show keys generated from a passphrase;
  // a SecretEdit stays masked.
  void Unmask();
  bool masked() const { return masked_; }
  const std::string& accepted() const { return accepted_; }

  // The shown text changed. `hasFocus` and `enabled` tell a user's typing
  // from the program setting the text.
  KeyEntryReaction OnTextChanged(std::string_view text, bool hasFocus, bool enabled);

  // The widget brackets its own rewrite with these; the change it causes is
  // not the user's and is ignored.
  void BeginRewrite() { rewriting_ = true; }
  void EndRewrite() { rewriting_ = false; }

  // While a key field is masked, focus, a click and the navigation keys
  // select all of it, so that typing replaces the hidden key.
  bool SelectAllOnFocus() const;
  bool SelectAllOnClick() const;
  bool SelectAllOnKey(EditKey key) const;

 private:
  KeyEntryReaction OnKeyEditChange(std::string_view text, bool typing);
  KeyEntryReaction OnSecretEditChange(std::string_view text, bool typing);
  bool SelectsAllWhenMasked() const;

  KeyEntryKind kind_;
  bool allowAny_ = false;
  bool masked_ = false;
  bool rewriting_ = false;
  std::string accepted_;
};

// The text up to its first character that is not a hex digit.
std::string_view HexPrefix(std::string_view text);
