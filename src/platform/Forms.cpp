// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Events.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFrame>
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
    // Between 0 and 1000, a length of 300 starting at 900 moves to 700; a length of 1200 gives
    // min(900, -200) = -200 and so starts at 0.
    return std::max(low, std::min(start, high - length));
}

// Leaves marked children out of a form's accessible tree. Count, lookup and index all go through
// shownChildren, so they agree on one numbering.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> children = shownChildren();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The const_cast only lets the pointer be compared with the list's; a child left out gives
        // -1.
        return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    // Rebuilt on each call, so a change of the property shows at the next query.
    QList<QAccessibleInterface*> shownChildren() const
    {
        QList<QAccessibleInterface*> children;
        // The calls name the base class because the overrides above call this method and would
        // recurse without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child &&
                !(child->object() && child->object()->property("accessibleHidden").toBool()))
                children.append(child);
        }
        return children;
    }
};

// Qt asks with the object's class name and then its bases' names, so a frame subclass can arrive
// as "QFrame" too; the meta-object test keeps it out of the panel case. Null leaves the object to
// the other factories.
QAccessibleInterface* formAccessible(const QString& key, QObject* object)
{
    // Qt makes a plain frame a "frame", the role of a top-level window; inside a window the
    // forms' frames are panels that group controls.
    if (key == QLatin1String("QFrame") && object->metaObject() == &QFrame::staticMetaObject) {
        auto* frame = static_cast<QFrame*>(object);
        return frame->isWindow() ? nullptr : new QAccessibleWidget(frame, QAccessible::Pane);
    }
    // TForm declares no meta-object of its own, so Qt asks for it as a QWidget.
    if (key != QLatin1String("QWidget"))
        return nullptr;
    auto* form = dynamic_cast<TForm*>(object);
    return form ? new FormAccessible(form) : nullptr;
}

} // namespace

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // A static's initialiser runs once, so the factory is installed once however many forms are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    (void)installed;
}

void TForm::setVisible(bool visible)
{
    // Only a showing from hidden moves the window; calling this on a visible form leaves it where
    // the user put it.
    if (visible && !isVisible()) {
        QScreen* screen = QGuiApplication::screenAt(pos());
        // The stored position may lie on no screen at all.
        if (!screen)
            screen = this->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const QRect window = frameGeometry();
        // The far edges are x + width and y + height because QRect::right() and bottom() fall one
        // pixel short of them.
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
    // Enter on the keypad carries the keypad modifier and still counts as plain; with Ctrl, Alt or
    // Shift the press goes to the base class.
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
    // The handler starts from this default and may replace it; caNone refuses the close.
    TCloseAction action = isMainForm() ? TCloseAction::caFree : TCloseAction::caHide;

    if (OnClose) {
        // Set only after the handler returns, so it stays false when an exception cuts the call
        // short.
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
    // Comes after both refusals, so a close that was turned down never reaches it.
    if (isMainForm())
        m_closingEnds();
    event->accept();
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // Both properties are read on either change, and one not yet set reads as 0: "Left" set to
        // 50 alone moves the form to (50, 0).
        if (name == "Left" || name == "Top") {
            move(property("Left").toInt(), property("Top").toInt());
            return true;
        }
    }
    return QWidget::event(event);
}
