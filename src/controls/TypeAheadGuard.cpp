// SPDX-License-Identifier: MIT
#include "TypeAheadGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

// Sees the application's events before their targets do. Releases are noted per key, the box's
// first showing starts a clock, and presses for widgets in the box's window are swallowed while
// that clock is unstarted or short of the settle time, or when they repeat.
TypeAheadGuard::TypeAheadGuard(QWidget* box, std::chrono::milliseconds settle)
    : m_box(box), m_settle(settle)
{
    // An already visible box may get no further Show event, and without the clock every press
    // would be refused.
    if (box->isVisible())
        m_shown.start();
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

quint32 keyOf(const QKeyEvent* event)
{
    return event->nativeScanCode() ? event->nativeScanCode() : quint32(event->key());
}

} // namespace

bool TypeAheadGuard::repeated(const QKeyEvent* press) const
{
    if (press->isAutoRepeat())
        return true;
    const auto released = m_released.constFind(keyOf(press));
    // A release and press both stamped 5000 are a repeat; a press at 5001 is new. A zero stamp
    // proves nothing.
    return press->timestamp() != 0 && released != m_released.cend() &&
           *released == press->timestamp();
}

bool TypeAheadGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (watched->isWidgetType()) {
            const auto* release = static_cast<QKeyEvent*>(event);
            m_released.insert(keyOf(release), release->timestamp());
        }
        break;
    case QEvent::Show:
        // Showing the box again does not restart the settle time.
        if (watched == m_box && !m_shown.isValid())
            m_shown.start();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_box)
            break;
        const bool early = !m_shown.isValid() || m_shown.elapsed() < m_settle.count();
        if (early || repeated(static_cast<QKeyEvent*>(event))) {
            // Accepted as well, so that no shortcut takes the key either.
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
