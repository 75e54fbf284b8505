// Bringing the window to the front. On X11, raising and activating it does.
// A Wayland client cannot take focus by itself: Qt presents the activation
// token a launcher gave (xdg-activation) where the compositor offers that
// protocol. Where it does not, or it refuses, a window mapped anew is what a
// compositor puts on top, so a window that was already showing and is still
// not active a moment later is mapped again.
#pragma once

class QWidget;

void BringWindowForward(QWidget& window);
