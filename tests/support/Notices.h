// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>

// The notices told to a screen reader while it lives, in order: the names of the objects of
// role Notification that became showing, for each of which a screen reader's bridge sends
// "showing". (Offscreen there is no bridge to send it.)
class Notices : public QObject {
    Q_OBJECT

public:
    Notices() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList told;
    // The notices themselves, as a reader that asks for a name later finds them.
    QList<QPointer<QObject>> objects;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification) {
                told.append(shown->text(QAccessible::Name));
                objects.append(watched);
            }
        }
        return false;
    }
};
