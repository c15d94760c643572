// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

// How a held key's repeat reaches the program: marked as a repeat by Qt, or as an X server sends
// it, a release and a press of one time that Qt's xcb leaves unmarked when the press has not yet
// arrived with the release.
enum class Repeat { Marked, X11Pair };

// One key event to a widget the way Qt delivers it: a press to the shortcuts first, then to the
// widget. A time of 0 is the time of a synthesized event, which no repeat shares.
inline void sendKey(QWidget* widget, QEvent::Type type, QKeyCombination key, bool autoRepeat,
                    ulong time)
{
    const char ascii = QTest::keyToAscii(key.key());
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(widget, time, key.key(), key.keyboardModifiers(), text,
                                     autoRepeat))
        return;
    QKeyEvent event(type, key.key(), key.keyboardModifiers(), text, autoRepeat);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

// A fresh press and release.
inline void pressKey(QWidget* widget, QKeyCombination key)
{
    sendKey(widget, QEvent::KeyPress, key, false, 0);
    sendKey(widget, QEvent::KeyRelease, key, false, 0);
}

// One repeat of a key held down, at the given time.
inline void repeatKey(QWidget* widget, QKeyCombination key, Repeat how, ulong time)
{
    const bool marked = how == Repeat::Marked;
    sendKey(widget, QEvent::KeyRelease, key, marked, time);
    sendKey(widget, QEvent::KeyPress, key, marked, time);
}
