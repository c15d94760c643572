// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <functional>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

// A top-level window of the application. Closing it asks OnClose: caNone keeps it open, any
// other action hides it, and closing the main window terminates the application. Enter clicks
// the focused push button, as Space does. A window that would come up partly off its screen,
// its window manager's frame counted to the device pixel, is moved just inside the screen's
// available area; one that fits keeps its position. To a screen reader a form is a window whose
// children kept out of the tree (OutOfTree.h: controls that are never shown, notices) are not in
// it, and its plain frames are panels.
class TForm : public QWidget {
    Q_OBJECT
    // Set by the form description or by code and watched by nothing, so no change signals.
    // clazy:excludeall=qproperty-without-notify
    // Where the form description puts the outer window, frame included.
    Q_PROPERTY(int Left READ x WRITE setLeft)
    Q_PROPERTY(int Top READ y WRITE setTop)

public:
    explicit TForm(QWidget* owner = nullptr);

    TCloseEvent OnClose;

    void setVisible(bool visible) override;

    // Makes this the main window: closing it calls `terminate` once the close is accepted. The
    // application object marks its first window so.
    void setClosingEnds(std::function<void()> terminate) { m_closingEnds = std::move(terminate); }
    bool isMainForm() const { return bool(m_closingEnds); }

    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Places a window that is shown before any was framed once its own frame is known.
    bool event(QEvent* event) override;

private:
    // Moves the window so that its frame, `frame` device pixels around it, lies on its screen's
    // available area; one that already lies there keeps its place.
    void keepInside(QMargins frame);

    std::function<void()> m_closingEnds;
    bool m_placeWhenFramed = false;
};
