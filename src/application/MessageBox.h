// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Shows the real box of a message box's text, caption and flags (Application.h), modal to the
// whole application, and returns the button's identifier.
//
// The box belongs to the window that was active when it opened: it is that window's transient
// and comes up centred over it, moved just inside its monitor (on the primary monitor when no
// window is behind it; on Wayland, where the compositor places every window, as the compositor
// puts a transient). A question's default and focused button is Yes in whatever order the
// desktop's theme lays the buttons out, and only Yes or No answers it: Escape and the window
// manager's close do nothing there.
//
// It takes a key as Qt's box means it, with two exceptions: a box opened from a click refuses the
// keys of the window clicked (the "N" of scissors, pressed again at the pace of play, would take
// the "Nie" of the verdict), and every box refuses the repeats of a key held since before it came.
int showMessageBox(const QString& text, const QString& caption, int flags);
