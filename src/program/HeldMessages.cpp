// SPDX-License-Identifier: MIT
#include "HeldMessages.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kNoDisplay = 1;

} // namespace

HeldMessages* HeldMessages::s_holder = nullptr;

HeldMessages::HeldMessages(QString program) : m_program(std::move(program))
{
    Q_ASSERT(!s_holder);
    s_holder = this;
    m_passOn = qInstallMessageHandler(hold);
}

HeldMessages::~HeldMessages()
{
    passOn();
}

void HeldMessages::passOn()
{
    if (s_holder != this)
        return;
    qInstallMessageHandler(m_passOn);
    s_holder = nullptr;
    for (const Message& m : m_held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        m_passOn(m.type, context, m.text);
    }
    m_held.clear();
}

void HeldMessages::hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        s_holder->noDisplay(text);
    s_holder->m_held.push_back(
        {type, context.file, context.function, context.category, context.line, text});
}

// What the platform could not reach, as it said it ("could not connect to display :1"): the last
// thing Qt said before its plugin loader gave up.
void HeldMessages::noDisplay(const QString& fatal) const
{
    QString problem = fatal.section(u'\n', 0, 0);
    for (auto m = m_held.crbegin(); m != m_held.crend(); ++m) {
        if (m->category != "qt.qpa.plugin") {
            problem = m->text.trimmed();
            break;
        }
    }
    std::fprintf(stderr, "%s: no display to show on (%s)\n", qPrintable(m_program),
                 qPrintable(problem));
    std::fflush(stderr);
    std::_Exit(kNoDisplay);
}
