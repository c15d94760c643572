// SPDX-License-Identifier: MIT
#include "Background.h"

#include "Forms.h"

// Gives the form's background colour only after ruling out what could tint or cover it; a failed
// test means no colour.
std::optional<QColor> plainBackgroundUnder(const QWidget* control)
{
    const auto* form = dynamic_cast<const TForm*>(control->parentWidget());
    if (!form || !form->isWindow() || control->autoFillBackground() || control->graphicsEffect() ||
        control->testAttribute(Qt::WA_StyleSheet) || form->testAttribute(Qt::WA_StyleSheet) ||
        form->testAttribute(Qt::WA_NoSystemBackground) ||
        form->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    // A gradient, a texture or a translucent brush has no single colour to report.
    const QBrush brush = form->palette().brush(form->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return std::nullopt;
    // A control beneath shows through.
    for (const QObject* child : form->children()) {
        // Qt keeps children in stacking order, bottom first, so the siblings after the control lie
        // above it and do not matter.
        if (child == control)
            break;
        const auto* sibling = qobject_cast<const QWidget*>(child);
        // Unlike isVisible, isHidden does not depend on the form being on the screen yet.
        if (sibling && !sibling->isHidden() && sibling->geometry().intersects(control->geometry()))
            return std::nullopt;
    }
    return brush.color();
}
