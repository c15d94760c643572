// SPDX-License-Identifier: MIT
#include "HeldMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

constexpr int kFailedToStart = 1;

// Qt's plugin loader, which reports a platform that would not load.
constexpr char kPluginLoader[] = "qt.qpa.plugin";
// A platform's own messages ("qt.qpa.xcb", "qt.qpa.wayland").
constexpr char kPlatform[] = "qt.qpa.";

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
        s_holder->failed(text);
    s_holder->m_held.push_back(
        {type, context.file, context.function, context.category, context.line, text});
}

// The platform's reason, as it said it ("could not connect to display :1"): its last message
// before the plugin loader gave up on it. None where the loader found no such platform, or where
// the fatal error came from anything else.
std::optional<QString> HeldMessages::unreachedDisplay() const
{
    const auto loader = std::find_if(m_held.cbegin(), m_held.cend(),
                                     [](const Message& m) { return m.category == kPluginLoader; });
    if (loader == m_held.cend())
        return std::nullopt;
    for (auto m = std::make_reverse_iterator(loader); m != m_held.crend(); ++m) {
        if (m->category.startsWith(kPlatform) && m->category != kPluginLoader)
            return m->text.trimmed();
    }
    return std::nullopt;
}

void HeldMessages::failed(const QString& fatal)
{
    if (const std::optional<QString> reason = unreachedDisplay()) {
        std::fprintf(stderr, "%s: no display to show on (%s)\n", qPrintable(m_program),
                     qPrintable(*reason));
    } else {
        // Whatever else failed is told in Qt's own words: what it said first, then the error.
        const QString program = m_program;
        passOn();
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(fatal.trimmed()));
    }
    std::fflush(stderr);
    std::_Exit(kFailedToStart);
}
