// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Shows a top-level window and makes it the active window, as the player's click on it would,
// then waits until Qt has it active: false when it never becomes so. QWidget::activateWindow()
// asks the platform (offscreen, X11 and Wayland alike), where QApplication::setActiveWindow(),
// deprecated since Qt 6.5, only told Qt's own bookkeeping.
[[nodiscard]] inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The designer names of the controls that hold the keyboard focus: first when the window comes
// up active, then after each press of Tab. A control's inner parts (a spin edit's text field)
// count as the control.
inline QStringList focusOrder(QWidget* window, int tabs)
{
    if (!showActive(window))
        return {QStringLiteral("(the window never became active)")};
    const auto focused = [window] {
        for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                return w->objectName();
        return QStringLiteral("(none)");
    };
    QStringList names{focused()};
    for (int i = 0; i < tabs; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        names << focused();
    }
    return names;
}
