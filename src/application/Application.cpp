// SPDX-License-Identifier: MIT
#include "Application.h"

#include "Clicks.h"
#include "Events.h"
#include "Fonts.h"
#include "Forms.h"
#include "KeyGuard.h"
#include "Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

TApplication* Application = nullptr;

namespace {

// Error boxes nest while a box's own loop dispatches further failing events; past this depth
// further errors are dropped, so a burst of them cannot grow the stack without bound.
constexpr int kMaxNestedErrorBoxes = 8;

QString defaultTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Everything from the first dot on goes. Leading dots mark a hidden file, not an extension:
    // they are skipped, so ".Tralikon" is titled "Tralikon" and not left without a title.
    name = name.section(u'.', 0, 0, QString::SectionSkipEmpty);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

// A Yes/No question is answered with a button only: Escape and the close box do nothing.
class AnswerRequired : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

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

// A box comes up where the player is looking. Qt centres a box of no parent on the screen under
// the pointer; it is moved to the same place on the monitor of the window in view. Where the
// compositor places every window and a program cannot, the box is that window's transient,
// which compositors put over it.
// A box of no parent, owned by the application, not by a window.
class PlacedBox : public QMessageBox { // clazy:exclude=ctor-missing-parent-argument
    Q_OBJECT

public:
    PlacedBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons)
        : QMessageBox(icon, caption, text, buttons), m_inView(windowInView())
    {
        if (!m_inView)
            return;
        if (compositorPlacesWindows()) {
            winId();
            windowHandle()->setTransientParent(m_inView);
        } else {
            setScreen(m_inView->screen());
        }
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous() || !m_inView || compositorPlacesWindows())
            return;
        QScreen* wanted = m_inView->screen();
        QScreen* placed = QGuiApplication::screenAt(frameGeometry().center());
        if (wanted && placed && wanted != placed)
            move(pos() + wanted->availableGeometry().center() -
                 placed->availableGeometry().center());
    }

private:
    QPointer<QWindow> m_inView;
};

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
    PlacedBox box(icon, caption, text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // Owned by no window of ours, and keeps every one of them disabled while it is open.
    box.setWindowModality(Qt::ApplicationModal);
    AnswerRequired answerRequired;
    if (yesNo)
        box.installEventFilter(&answerRequired);
    // A box opened from a click takes none of the keys that act in the window clicked: the "N"
    // of scissors, pressed again at the pace of play, would take the No of the verdict question.
    KeyGuard keyGuard(&box, shortcutKeys(ClickScope::window()));

    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

QString errorBoxText(const QString& message)
{
    if (message.isEmpty())
        return message;
    const QByteArray last = toWindows1250(message.right(1));
    if (!last.isEmpty() && static_cast<unsigned char>(last.back()) > '.')
        return message + u'.';
    return message;
}

TApplication::TApplication() : m_title(defaultTitle()), m_presenter(showMessageBox)
{
    Application = this;
    mapOriginalFonts();
    // Hiding every window is not the end here: only Terminate ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    setEscapedExceptionHook([this](const std::exception_ptr& error) { handleException(error); });
}

TApplication::~TApplication()
{
    destroyForms();
    if (Application == this) {
        Application = nullptr;
        setEscapedExceptionHook(nullptr);
    }
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        m_mainForm->setClosingEnds([this] { Terminate(); });
    }
    m_forms.push_back(std::move(form));
}

void TApplication::destroyForms()
{
    while (!m_forms.empty())
        m_forms.pop_back();
    m_mainForm = nullptr;
}

void TApplication::Run()
{
    if (m_mainForm)
        m_mainForm->show();
    if (!m_terminated)
        QApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    const auto exitLoop = [] { QCoreApplication::exit(0); };
    QMetaObject::invokeMethod(qApp, exitLoop, Qt::QueuedConnection);
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags)
{
    return m_presenter(text, caption, flags);
}

void TApplication::setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    m_presenter = presenter ? std::move(presenter) : MessageBoxPresenter(showMessageBox);
}

void TApplication::ShowException(const Exception& e)
{
    MessageBox(errorBoxText(e.Message()), Title(), MB_OK | MB_ICONERROR);
}

void TApplication::handleException(const std::exception_ptr& error) noexcept
{
    if (m_errorBoxDepth >= kMaxNestedErrorBoxes)
        return;
    ++m_errorBoxDepth;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowException(e);
        } catch (const std::exception& e) {
            ShowException(Exception(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            ShowException(Exception(QString()));
        }
    } catch (...) {
        // The box itself failed; there is nowhere left to report it.
    }
    --m_errorBoxDepth;
}

#include "Application.moc"
