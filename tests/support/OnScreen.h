// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QScreen>
#include <QWidget>

// What the screen shows of a window that is shown: only what has been painted there, so a part
// that a change did not repaint keeps its old look.
inline QImage onScreen(QWidget& window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same window drawn from nothing, as a window that only ever was in its state looks.
inline QImage drawnAfresh(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
