// "Share": a profile as the Wi-Fi QR code a phone's camera joins with, and
// the code's text for copying.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include "transfer/qr_code.h"

class ShareQrDialog final : public QDialog {
  Q_OBJECT

 public:
  // `text` is the Wi-Fi QR text, `code` its modules.
  ShareQrDialog(const QString& ssid, const QString& text, const QrCode& code, QWidget* parent);

  // Dark modules on white, each `scale` pixels, with a quiet zone of four.
  static QImage CodeImage(const QrCode& code, int scale);
};
