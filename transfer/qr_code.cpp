/*
 * Encodes text as a QR module grid through libqrencode and renders the grid as terminal lines, two
 * module rows per line in half blocks.
 */
#include "transfer/qr_code.h"

#include <qrencode.h>

namespace {

constexpr int kQuietZone = 4;

}  // namespace

std::optional<QrCode> EncodeQrCode(std::string_view text) {
  // Version 0 lets libqrencode choose the smallest version that holds the data.
  const std::string terminated(text);
  QRcode* encoded =
      QRcode_encodeData(static_cast<int>(terminated.size()),
                        reinterpret_cast<const unsigned char*>(terminated.data()), 0, QR_ECLEVEL_M);
  if (encoded == nullptr) return std::nullopt;
  QrCode code;
  code.size = encoded->width;
  code.dark.resize(static_cast<size_t>(code.size) * static_cast<size_t>(code.size));
  // Only the lowest bit of each libqrencode byte marks a dark module; its other bits are dropped.
  for (size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (encoded->data[i] & 1) != 0;
  QRcode_free(encoded);
  return code;
}

std::string QrCodeTerminalText(const QrCode& code) {
  std::string text;
  const int first = -kQuietZone;
  const int last = code.size + kQuietZone;
  for (int y = first; y < last; y += 2) {
    for (int x = first; x < last; ++x) {
      const bool upper = !code.Dark(x, y);
      // Past the last row lower stays false, so when the total height is odd the final line shows
      // only its upper half.
      const bool lower = y + 1 < last && !code.Dark(x, y + 1);
      text += upper && lower ? "\u2588" : upper ? "\u2580" : lower ? "\u2584" : " ";
    }
    text += '\n';
  }
  return text;
}
