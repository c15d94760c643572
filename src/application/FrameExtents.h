// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What is known of the frame a window manager gives a window.
struct FrameExtents {
    // In device pixels, once the window is shown and framed.
    std::optional<QMargins> margins;
    // Asking again at a later move of the window would tell no more.
    bool settled = false;
};

// The window manager's frame around a shown window. Qt keeps it in whole scaled pixels, rounded
// down (at scale 2 a one-pixel border is none), so under X11 it is read as the window manager set
// it, which costs a round trip to the X server; a window manager that has set none on a shown
// window sets none later, so that answer is settled.
FrameExtents frameExtents(const QWidget* window);
