// libqrencode for the QR code of a shared profile: loaded when a code is
// first drawn, not when the window starts. Every function the program calls
// is listed here; a new one must be added.
#include <qrencode.h>

#include "platform/lazy_library.h"

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
WLAN_LAZY_FUNCTION(WLAN_QRENCODE_SONAME, QRcode*, QRcode_encodeData,
                   (int size, const unsigned char* data, int version, QRecLevel level),
                   (size, data, version, level))
WLAN_LAZY_FUNCTION(WLAN_QRENCODE_SONAME, void, QRcode_free, (QRcode * qrcode), (qrcode))
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
