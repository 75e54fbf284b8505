/*
 * Shows a profile's Wi-Fi QR code as a picture, with the code's text below it in a read-only field
 * for copying. CodeImage turns the code's dark modules into a scaled black-on-white image. The
 * constructor lays out the dialog once and keeps no state. The default Close button accepts the
 * dialog.
 */
#include "pages/share_qr_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/control_ids.h"

namespace {

constexpr int kQuietZone = 4;
constexpr int kModulePixels = 6;

}  // namespace

QImage ShareQrDialog::CodeImage(const QrCode& code, int scale) {
  // The side counts the modules plus four quiet modules on each edge, times the scale; a 21-module
  // code at scale 6 gives (21 + 8) * 6 = 174 pixels.
  const int side = (code.size + 2 * kQuietZone) * scale;
  QImage image(side, side, QImage::Format_RGB32);
  // The white fill makes both the light modules and the quiet zone, so only dark modules are drawn
  // after it.
  image.fill(Qt::white);
  // Each dark module becomes a scale-by-scale block of black pixels, shifted by the quiet zone on
  // both axes.
  for (int y = 0; y < code.size; ++y)
    for (int x = 0; x < code.size; ++x)
      if (code.Dark(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            image.setPixel((x + kQuietZone) * scale + dx, (y + kQuietZone) * scale + dy,
                           qRgb(0, 0, 0));
  return image;
}

ShareQrDialog::ShareQrDialog(const QString& ssid, const QString& text, const QrCode& code,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(ids::profile_page::kShareDialog));
  setWindowTitle(tr("Share %1").arg(ssid));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(tr("Scan the code with a phone's camera to join %1.").arg(ssid), this);
  layout->addWidget(hint);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("shareQrCode"));
  picture->setPixmap(QPixmap::fromImage(CodeImage(code, kModulePixels)));
  picture->setAlignment(Qt::AlignCenter);
  picture->setAccessibleName(tr("QR code for %1").arg(ssid));
  layout->addWidget(picture);

  auto* textLabel = new QLabel(tr("&Text:"), this);
  auto* textField = new QLineEdit(text, this);
  textField->setObjectName(QStringLiteral("shareQrText"));
  textField->setReadOnly(true);
  textLabel->setBuddy(textField);
  layout->addWidget(textLabel);
  layout->addWidget(textField);

  auto* close = new QPushButton(tr("&Close"), this);
  close->setObjectName(QStringLiteral("shareQrClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}
