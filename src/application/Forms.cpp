// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Events.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// The last frame margins a window of ours was given, the estimate for one not yet framed: a
// window manager frames every normal window alike.
std::optional<QMargins> g_lastFrame;

#if QT_CONFIG(xcb)
std::optional<QMargins> x11FrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    static const xcb_atom_t atom = [connection] {
        const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }();
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom.
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return extents;
}
#endif

// The window manager's frame around a shown window in device pixels, once it has one. Qt keeps
// it in whole scaled pixels, rounded down (at scale 2 a one-pixel border is none), so under X11
// it is read as the window manager set it.
std::optional<QMargins> frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return std::nullopt;
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11FrameExtents(x11->connection(), xcb_window_t(handle->winId()));
#endif
    const QMargins margins = handle->frameMargins();
    if (margins.isNull())
        return std::nullopt;
    const qreal ratio = handle->devicePixelRatio();
    return QMargins(qRound(margins.left() * ratio), qRound(margins.top() * ratio),
                    qRound(margins.right() * ratio), qRound(margins.bottom() * ratio));
}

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
            if (child &&
                !(child->object() && child->object()->property("accessibleHidden").toBool()))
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
    // The window manager moves a window it frames, and then its frame is known.
    if (event->type() == QEvent::Move && m_placeWhenFramed) {
        if (const std::optional<QMargins> frame = frameOf(this)) {
            m_placeWhenFramed = false;
            g_lastFrame = frame;
            keepInside(*frame);
        }
    }
    return QWidget::event(event);
}
