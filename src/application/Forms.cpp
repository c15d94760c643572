// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Events.h"
#include "FrameExtents.h"
#include "OutOfTree.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The last frame margins a window of ours was given, the estimate for one not yet framed: a
// window manager frames every normal window alike.
std::optional<QMargins> g_lastFrame;

// The nearest start to `start` (scaled pixels) of a span of `length` device pixels with
// `before` and `after` more around it that lies inside [low, high) scaled pixels; the lowest one
// when it does not fit at all.
int keptInside(int start, int before, int length, int after, int low, int high, qreal ratio)
{
    const int first = int(std::ceil((low * ratio + before) / ratio));
    const int last = int(std::floor((high * ratio - length - after) / ratio));
    return std::max(first, std::min(start, last));
}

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
        return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> shownChildren() const
    {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !keptOutOfTree(child->object()))
                children.append(child);
        }
        return children;
    }
};

QAccessibleInterface* formAccessible(const QString& key, QObject* object)
{
    // Qt makes a plain frame a "frame", the role of a top-level window; inside a window the
    // forms' frames are panels that group controls.
    if (key == QLatin1String("QFrame") && object->metaObject() == &QFrame::staticMetaObject) {
        auto* frame = static_cast<QFrame*>(object);
        return frame->isWindow() ? nullptr : new QAccessibleWidget(frame, QAccessible::Pane);
    }
    if (key != QLatin1String(TForm::staticMetaObject.className()))
        return nullptr;
    auto* form = qobject_cast<TForm*>(object);
    return form ? new FormAccessible(form) : nullptr;
}

} // namespace

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    (void)installed;
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Placed with the frame it will have; a window shown before any was framed is placed
        // again once its own frame is known.
        m_placeWhenFramed = !g_lastFrame;
        keepInside(g_lastFrame.value_or(QMargins()));
    }
    QWidget::setVisible(visible);
}

void TForm::keepInside(QMargins frame)
{
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (!area.isValid())
        return;
    const qreal ratio = screen->devicePixelRatio();
    const QSize inner(qRound(width() * ratio), qRound(height() * ratio));
    // A window manager puts a new window's frame where pos() says; a framed one is moved by
    // its client area, which Qt puts its own rounded margins inside pos().
    const bool framed = isVisible() && geometry().topLeft() != pos();
    const QPoint placed = framed ? geometry().topLeft() : pos();
    const QMargins around = framed ? frame : QMargins();
    const QSize span = framed ? inner : inner.grownBy(frame);
    const QPoint at(keptInside(placed.x(), around.left(), span.width(), around.right(), area.x(),
                               area.x() + area.width(), ratio),
                    keptInside(placed.y(), around.top(), span.height(), around.bottom(), area.y(),
                               area.y() + area.height(), ratio));
    if (at != placed)
        move(pos() + at - placed);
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
    TCloseAction action = isMainForm() ? TCloseAction::caFree : TCloseAction::caHide;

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
    if (isMainForm())
        m_closingEnds();
    event->accept();
}

bool TForm::event(QEvent* event)
{
    // The window manager moves a window it frames, and then its frame is known. One that has
    // given a shown window no frame by its first move gives it none: the window asks once.
    if (event->type() == QEvent::Move && m_placeWhenFramed) {
        const FrameExtents frame = frameExtents(this);
        if (frame.settled)
            m_placeWhenFramed = false;
        if (frame.margins) {
            g_lastFrame = frame.margins;
            keepInside(*frame.margins);
        }
    }
    return QWidget::event(event);
}
