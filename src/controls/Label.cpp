// SPDX-License-Identifier: MIT
#include "Label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    if (parent)
        parent->installEventFilter(this);
}

bool TLabel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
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
    return QLabel::event(event);
}

bool TLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        adjustSize();
    return QLabel::eventFilter(watched, event);
}
