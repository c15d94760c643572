// SPDX-License-Identifier: MIT
#include "KeyGuard.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

quint32 keyOf(const QKeyEvent* event)
{
    return event->nativeScanCode() ? event->nativeScanCode() : quint32(event->key());
}

// A press is a key's with or without Shift or the keypad: a box takes "N" with Shift as well,
// and the keypad's digits are the digits.
bool sameKey(const QKeyEvent* press, const QKeySequence& keys)
{
    constexpr Qt::KeyboardModifiers kIgnored = Qt::ShiftModifier | Qt::KeypadModifier;
    return keys.count() == 1 && press->key() == keys[0].key() &&
           (press->modifiers() & ~kIgnored) == (keys[0].keyboardModifiers() & ~kIgnored);
}

bool anyOf(const QKeyEvent* press, const QList<QKeySequence>& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(),
                       [press](const QKeySequence& k) { return sameKey(press, k); });
}

// The time of each key's last release, and the shortcuts kept from X's unmarked repeats.
class KeyRepeats : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool repeated(const QKeyEvent* press) const
    {
        if (press->isAutoRepeat())
            return true;
        const auto released = m_released.constFind(keyOf(press));
        return press->timestamp() != 0 && released != m_released.cend() &&
               *released == press->timestamp();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* release = static_cast<QKeyEvent*>(event);
            m_released.insert(keyOf(release), release->timestamp());
        } else if (event->type() == QEvent::ShortcutOverride) {
            // Taken as the focused control's key, so no shortcut acts on it and the control
            // (an edit, a spin edit) still gets its repeats.
            const auto* press = static_cast<QKeyEvent*>(event);
            if (!press->isAutoRepeat() && repeated(press) && takenWithoutRepeat(press)) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool takenWithoutRepeat(const QKeyEvent* press)
    {
        const QWidget* window = QApplication::activeWindow();
        if (!window)
            return false;
        const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>();
        return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [press](const QShortcut* s) {
            return !s->autoRepeat() && anyOf(press, s->keys());
        });
    }

    QHash<quint32, quint64> m_released;
};

QPointer<KeyRepeats>& keyRepeats()
{
    static QPointer<KeyRepeats> watch;
    return watch;
}

} // namespace

void watchKeyRepeats()
{
    if (keyRepeats() || !QCoreApplication::instance())
        return;
    // Goes with the application object, and a later one gets a watch of its own.
    keyRepeats() = new KeyRepeats(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keyRepeats());
}

bool isRepeatedPress(const QKeyEvent* press)
{
    return keyRepeats() ? keyRepeats()->repeated(press) : press->isAutoRepeat();
}

QList<QKeySequence> shortcutKeys(const QWidget* window)
{
    QList<QKeySequence> keys;
    if (window) {
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>())
            keys += shortcut->keys();
    }
    return keys;
}

KeyGuard::KeyGuard(QWidget* box, QList<QKeySequence> heldBack)
    : m_box(box), m_heldBack(std::move(heldBack))
{
    watchKeyRepeats();
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_box) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (isRepeatedPress(press) || anyOf(press, m_heldBack)) {
            // Accepted as well, so that no shortcut takes the key either.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "KeyGuard.moc"
