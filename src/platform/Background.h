// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

#include <optional>

class QWidget;

// The one colour under a control, when there is one: the control sits straight on a form's own
// plain background with no other control beneath it, and paints no background of its own. A
// look drawn over that colour is then what the control shows on the screen, and can be kept
// and copied.
std::optional<QColor> plainBackgroundUnder(const QWidget* control);
