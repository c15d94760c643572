// SPDX-License-Identifier: MIT
#include "KeyRepeats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

KeyRepeats* g_watch = nullptr;

// A press is a key's with or without them.
constexpr Qt::KeyboardModifiers kIgnored = Qt::ShiftModifier | Qt::KeypadModifier;

// Whether a shortcut of the active window that does not repeat would take the press.
bool takenWithoutRepeat(const QKeyEvent* press)
{
    const QWidget* window = QApplication::activeWindow();
    if (!window)
        return false;
    const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>();
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [press](const QShortcut* s) {
        return !s->autoRepeat() && isOneOf(press, s->keys());
    });
}

} // namespace

KeyRepeats::KeyRepeats(QObject* parent) : QObject(parent)
{
    if (!g_watch)
        g_watch = this;
    QCoreApplication::instance()->installEventFilter(this);
}

KeyRepeats::~KeyRepeats()
{
    if (g_watch == this)
        g_watch = nullptr;
}

bool KeyRepeats::isRepeat(const QKeyEvent* press)
{
    return g_watch ? g_watch->repeated(press) : press->isAutoRepeat();
}

quint32 KeyRepeats::keyOf(const QKeyEvent* event)
{
    return event->nativeScanCode() ? event->nativeScanCode() : quint32(event->key());
}

bool KeyRepeats::repeated(const QKeyEvent* press) const
{
    if (press->isAutoRepeat())
        return true;
    const auto released = m_released.constFind(keyOf(press));
    return press->timestamp() != 0 && released != m_released.cend() &&
           *released == press->timestamp();
}

bool KeyRepeats::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto* release = static_cast<QKeyEvent*>(event);
        m_released.insert(keyOf(release), release->timestamp());
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Taken as the focused control's key, so no shortcut acts on it and the control (an
        // edit, a spin edit) still gets its repeats.
        const auto* press = static_cast<QKeyEvent*>(event);
        if (!press->isAutoRepeat() && repeated(press) && takenWithoutRepeat(press)) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool isOneOf(const QKeyEvent* press, const QList<QKeySequence>& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [press](const QKeySequence& k) {
        return k.count() == 1 && press->key() == k[0].key() &&
               (press->modifiers() & ~kIgnored) == (k[0].keyboardModifiers() & ~kIgnored);
    });
}
