// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Application.h"
#include "Events.h"

#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {}

void TForm::closeEvent(QCloseEvent* event)
{
    const bool isMainForm = Application && Application->MainForm() == this;
    TCloseAction action = isMainForm ? TCloseAction::caFree : TCloseAction::caHide;

    if (OnClose) {
        bool completed = false;
        Guard([&] {
            OnClose(this, action);
            completed = true;
        });
        // A handler that raised leaves the window as it was.
        if (!completed) {
            event->ignore();
            return;
        }
    }

    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    if (isMainForm && Application)
        Application->Terminate();
    event->accept();
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == "Left" || name == "Top") {
            move(property("Left").toInt(), property("Top").toInt());
            return true;
        }
    }
    return QWidget::event(event);
}
