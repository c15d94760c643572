// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Application.h"
#include "Events.h"

#include <QCloseEvent>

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
