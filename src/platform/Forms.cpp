// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Accessibility.h"
#include "Application.h"
#include "Events.h"

#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The nearest start within [low, high - length], or low when the length does not fit at all.
int keptInside(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    installAccessibility();
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        QScreen* screen = QGuiApplication::screenAt(pos());
        if (!screen)
            screen = this->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const QRect window = frameGeometry();
        if (area.isValid() && !area.contains(window))
            move(keptInside(window.x(), window.width(), area.x(), area.x() + area.width()),
                 keptInside(window.y(), window.height(), area.y(), area.y() + area.height()));
    }
    QWidget::setVisible(visible);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A push button takes Space itself and passes Enter on to its window.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && !event->isAutoRepeat()) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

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
