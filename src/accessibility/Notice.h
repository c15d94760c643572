// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// Tells a screen reader something about the window without moving the focus or showing any
// text: Orca speaks an object of role Notification as it becomes showing, and a notice is one, a
// child of the window with no size, marked to stay out of a form's tree (OutOfTree.h). Each call
// is one notice, spoken again even when its text is the same as the last; a window behind a
// modal box says nothing.
void announce(QWidget* window, const QString& text);
