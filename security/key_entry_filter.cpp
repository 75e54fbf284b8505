/*
 * Decides, for a masked key field, which text to keep after each change, and what the widget must
 * do about it. OnTextChanged dispatches by kind. `accepted_` holds the value and `masked_` whether
 * the field hides it, while `rewriting_` hides the echo of the widget's own rewrite. A widget
 * therefore calls BeginRewrite before applying a rewrite and EndRewrite after it.
 */
#include "security/key_entry_filter.h"

#include <algorithm>

#include "security/wep_keys.h"

// "12G4" gives "12"; text that starts with a non-hex character gives an empty view.
std::string_view HexPrefix(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(), IsHexKeyChar);
  return text.substr(0, static_cast<size_t>(end - text.begin()));
}

KeyEntryFilter::KeyEntryFilter(KeyEntryKind kind) : kind_(kind) {
  switch (kind_) {
    case KeyEntryKind::KeyEdit:
      break;
    case KeyEntryKind::SecretEdit:
      masked_ = true;
      break;
  }
}

void KeyEntryFilter::SetAllowAny(bool allowAny) {
  allowAny_ = allowAny;
  // Widening to any character keeps the accepted text.
  if (!allowAny_) accepted_.clear();
}

void KeyEntryFilter::Mask() { masked_ = true; }

void KeyEntryFilter::Unmask() {
  switch (kind_) {
    case KeyEntryKind::KeyEdit:
      masked_ = false;
      break;
    case KeyEntryKind::SecretEdit:
      break;
  }
}

KeyEntryReaction KeyEntryFilter::OnTextChanged(std::string_view text, bool hasFocus, bool enabled) {
  // The echo of the widget's own rewrite returns the stored value with no flags set.
  if (rewriting_) return {accepted_};
  // A disabled field cannot be typed into, whatever the focus says.
  const bool typing = hasFocus && enabled;
  switch (kind_) {
    case KeyEntryKind::KeyEdit:
      return OnKeyEditChange(text, typing);
    case KeyEntryKind::SecretEdit:
      return OnSecretEditChange(text, typing);
  }
  return {accepted_};
}

KeyEntryReaction KeyEntryFilter::OnKeyEditChange(std::string_view text, bool typing) {
  KeyEntryReaction reaction;
  // The first change the user makes to a masked KeyEdit ends masking for good, until Mask() is
  // called again.
  if (typing && masked_) {
    masked_ = false;
    reaction.unmasked = true;
    // Typing over the hidden key (everything selected) shortens or keeps the
    // text: show what was really accepted.
    if (text.size() <= accepted_.size()) {
      if (allowAny_) {
        accepted_ = std::string(text);
      } else {
        accepted_ = std::string(HexPrefix(text));
        reaction.beep = true;
      }
      reaction.accepted = accepted_;
      reaction.rewrite = true;
      return reaction;
    }
  }
  if (allowAny_) {
    accepted_ = std::string(text);
    reaction.accepted = accepted_;
    return reaction;
  }
  const std::string_view hex = HexPrefix(text);
  accepted_ = std::string(hex);
  reaction.accepted = accepted_;
  // A beep is given only when the user typed and characters were cut.
  reaction.beep = typing && hex.size() != text.size();
  // Text the program set is recorded as accepted but left as shown.
  reaction.rewrite = typing;
  return reaction;
}

KeyEntryReaction KeyEntryFilter::OnSecretEditChange(std::string_view text, bool typing) {
  KeyEntryReaction reaction;
  const std::string_view kept = allowAny_ ? text : HexPrefix(text);
  accepted_ = std::string(kept);
  reaction.accepted = accepted_;
  // A SecretEdit is rewritten only when something was cut; otherwise the widget's text already
  // equals the accepted text.
  if (typing && kept.size() != text.size()) {
    reaction.beep = true;
    reaction.rewrite = true;
  }
  return reaction;
}

bool KeyEntryFilter::SelectsAllWhenMasked() const {
  switch (kind_) {
    case KeyEntryKind::KeyEdit:
      return masked_;
    case KeyEntryKind::SecretEdit:
      return false;
  }
  return false;
}

bool KeyEntryFilter::SelectAllOnFocus() const { return SelectsAllWhenMasked(); }

bool KeyEntryFilter::SelectAllOnClick() const { return SelectsAllWhenMasked(); }

bool KeyEntryFilter::SelectAllOnKey(EditKey key) const {
  switch (key) {
    case EditKey::Home:
    case EditKey::End:
    case EditKey::Left:
    case EditKey::Right:
    case EditKey::Up:
    case EditKey::Down:
      return SelectsAllWhenMasked();
    case EditKey::Other:
      return false;
  }
  return false;
}
