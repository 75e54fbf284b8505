// A QR code's modules for a text, from libqrencode, for a terminal or a
// window to draw.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct QrCode {
  int size = 0;            // modules per side
  std::vector<bool> dark;  // row by row

  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < size && y < size && dark[static_cast<size_t>(y * size + x)];
  }
};

// Byte mode, error correction level M; nothing when the text does not fit
// any QR version.
std::optional<QrCode> EncodeQrCode(std::string_view text);

// Rows of the code for a terminal, two modules a character with half
// blocks, light modules drawn and a quiet zone of four modules: light on a
// dark terminal reads as dark on light to a phone's reader, which takes
// either.
std::string QrCodeTerminalText(const QrCode& code);
