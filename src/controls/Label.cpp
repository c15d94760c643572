// SPDX-License-Identifier: MIT
#include "Label.h"

#include <QEvent>

// Keeps a label at its size hint from its own events and its parent's layout requests, seen
// through an event filter that moves with it between parents.
TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    if (parent)
        parent->installEventFilter(this);
}

bool TLabel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        // Still the old parent here; by ParentChange it could no longer be reached to drop the
        // filter.
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        break;
    case QEvent::ParentChange:
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        break;
    default:
        break;
    }
    const bool handled = QLabel::event(event);
    // After QLabel has taken the event, so that its size hint is the new font's.
    if (event->type() == QEvent::Show || event->type() == QEvent::FontChange)
        adjustSize();
    return handled;
}

bool TLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        adjustSize();
    // The request is only observed, so the parent still handles it.
    return QLabel::eventFilter(watched, event);
}
