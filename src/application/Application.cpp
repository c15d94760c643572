// SPDX-License-Identifier: MIT
#include "Application.h"

#include "Events.h"
#include "Fonts.h"
#include "Forms.h"
#include "KeyRules.h"
#include "MessageBox.h"
#include "Text.h"

#include <QApplication>
#include <QFileInfo>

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

TApplication::TApplication()
    : m_title(defaultTitle()), m_presenter(showMessageBox), m_keyRules(std::make_unique<KeyRules>())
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
