// SPDX-License-Identifier: MIT
#include "MessageBox.h"

#include "Application.h"
#include "Clicks.h"
#include "KeyRules.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The window the player was looking at: the active one or, on a desktop that made none active,
// the newest of ours still visible.
QWindow* windowInView()
{
    if (QWindow* active = QGuiApplication::focusWindow())
        return active;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->isVisible() && (*it)->type() == Qt::Window)
            return *it;
    return nullptr;
}

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The start of a span of `length` centred on the span from `start` of `around`, moved just
// inside [low, high) where it fits; at `low` where it does not.
int centredInside(int start, int around, int length, int low, int high)
{
    return std::max(low, std::min(start + (around - length) / 2, high - length));
}

// A box of no parent widget: it is the transient of a window, not a child of one, so that it
// neither takes the window's font and palette nor goes when the window does.
class GameBox : public QMessageBox { // clazy:exclude=ctor-missing-parent-argument
    Q_OBJECT

public:
    GameBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
            const QWidget* clicked)
        : QMessageBox(icon, caption, text, buttons), m_inView(windowInView()), m_keys(clicked),
          m_question(buttons.testFlag(Yes))
    {
        // Keeps every window of ours disabled while it is open.
        setWindowModality(Qt::ApplicationModal);
        // Under GNOME, XFCE and MATE Qt lays the buttons out "No | Yes", as GTK does, and the
        // focus would start on No.
        if (m_question)
            setDefaultButton(Yes);
        // The text takes no clicks: a label that does is marked focusable, and Orca 51 reads an
        // alert's text only from the labels that are not, as it takes the others for controls
        // that Tab reaches. No key reaches this one, so the question went unheard.
        setTextInteractionFlags(Qt::NoTextInteraction);
        // Enter, Space and Tab act in the focused button, before the box sees them: the box
        // refuses keys on its own buttons, and no filter watches the rest of the application.
        const QList<QAbstractButton*> all = this->buttons();
        for (QAbstractButton* button : all)
            button->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The window exists now and is not yet mapped.
        if (m_inView && windowHandle())
            windowHandle()->setTransientParent(m_inView);
        QMessageBox::showEvent(event);
        if (!event->spontaneous() && !compositorPlacesWindows())
            place();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_question && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (m_question) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && m_keys.refuses(static_cast<QKeyEvent*>(event)))
            return true;
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // Centred over the window in view, or on the primary monitor, frame and all, from the size
    // the box has now that it is laid out. The box's own frame comes only once it is up, so it is
    // taken to be that window's (openbox's differs by the few pixels of a resize handle).
    void place()
    {
        QScreen* screen = m_inView ? m_inView->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect over = m_inView ? m_inView->frameGeometry() : area;
        const QMargins frame = m_inView ? m_inView->frameMargins() : QMargins();
        const QSize outer = size().grownBy(frame);
        const QPoint frameAt(
            centredInside(over.x(), over.width(), outer.width(), area.x(), area.x() + area.width()),
            centredInside(over.y(), over.height(), outer.height(), area.y(),
                          area.y() + area.height()));
        setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), size()));
    }

    QPointer<QWindow> m_inView;
    BoxKeys m_keys;
    bool m_question;
};

} // namespace

int showMessageBox(const QString& text, const QString& caption, int flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (flags & MB_ICONINFORMATION)
        icon = QMessageBox::Information;
    else if (flags & MB_ICONQUESTION)
        icon = QMessageBox::Question;
    else if (flags & MB_ICONERROR)
        icon = QMessageBox::Critical;

    const bool yesNo = (flags & 0x0F) == MB_YESNO;
    GameBox box(icon, caption, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                ClickScope::window());
    const ClickScope::Outside ownLoop;
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

#include "MessageBox.moc"
