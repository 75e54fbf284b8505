/*
 * Maps an edit's text back to stored bytes, cutting new text on a UTF-8 character boundary.
 */
#include "pages/model/edited_text.h"

#include "platform/visible_text.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view CutAtCharacter(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  return text.substr(0, end);
}

std::string TextFromEdit(std::string_view shown, const std::string& stored, size_t maxBytes) {
  if (shown == VisibleText(stored)) return stored;
  return std::string(CutAtCharacter(shown, maxBytes));
}
