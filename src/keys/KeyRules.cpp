// SPDX-License-Identifier: MIT
#include "KeyRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

KeyRules* g_rules = nullptr;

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
        return !s->autoRepeat() && KeyRules::isOneOf(press, s->keys());
    });
}

// The keys of a window's shortcuts: the keys that act in that window.
QList<QKeySequence> shortcutKeys(const QWidget* window)
{
    QList<QKeySequence> keys;
    if (window) {
        const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>();
        for (const QShortcut* shortcut : shortcuts)
            keys += shortcut->keys();
    }
    return keys;
}

} // namespace

KeyRules::KeyRules(QObject* parent) : QObject(parent)
{
    Q_ASSERT_X(!g_rules, "KeyRules", "one watch of held keys for the application");
    g_rules = this;
    QCoreApplication::instance()->installEventFilter(this);
}

KeyRules::~KeyRules()
{
    if (g_rules == this)
        g_rules = nullptr;
}

KeyRules* KeyRules::instance()
{
    return g_rules;
}

bool KeyRules::isRepeat(const QKeyEvent* press)
{
    return g_rules ? g_rules->repeated(press) : press->isAutoRepeat();
}

quint32 KeyRules::keyOf(const QKeyEvent* event)
{
    return event->nativeScanCode() ? event->nativeScanCode() : quint32(event->key());
}

bool KeyRules::isOneOf(const QKeyEvent* press, const QList<QKeySequence>& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [press](const QKeySequence& k) {
        return k.count() == 1 && press->key() == k[0].key() &&
               (press->modifiers() & ~kIgnored) == (k[0].keyboardModifiers() & ~kIgnored);
    });
}

bool KeyRules::repeated(const QKeyEvent* press) const
{
    if (press->isAutoRepeat())
        return true;
    const auto released = m_released.constFind(keyOf(press));
    return press->timestamp() != 0 && released != m_released.cend() &&
           *released == press->timestamp();
}

bool KeyRules::eventFilter(QObject* watched, QEvent* event)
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

BoxKeys::BoxKeys(const QWidget* clicked) : m_heldBack(shortcutKeys(clicked)) {}

bool BoxKeys::refuses(const QKeyEvent* press)
{
    const quint32 key = KeyRules::keyOf(press);
    const bool repeat = KeyRules::isRepeat(press);
    if (!repeat)
        m_pressedHere.insert(key);
    return KeyRules::isOneOf(press, m_heldBack) || (repeat && !m_pressedHere.contains(key));
}
