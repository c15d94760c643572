// SPDX-License-Identifier: MIT
#include "Events.h"

#include <QWidget>

namespace {

// Holds the process-wide state of event handling: the innermost click, and the hook that receives
// escaped exceptions.
ClickScope* innermostClick = nullptr;

std::function<void(std::exception_ptr)>& escapedExceptionHook()
{
    // Built on first use, so a hook can be set even during another file's static initialisation.
    static std::function<void(std::exception_ptr)> hook;
    return hook;
}

} // namespace

void setEscapedExceptionHook(std::function<void(std::exception_ptr)> hook)
{
    escapedExceptionHook() = std::move(hook);
}

void handleEscapedException(std::exception_ptr error) noexcept
{
    // With no hook set the error is dropped; a hook that throws ends the program, since this
    // function is noexcept.
    if (const auto& hook = escapedExceptionHook())
        hook(error);
}

ClickScope::ClickScope(const QWidget* button) : m_window(button->window()), m_outer(innermostClick)
{
    innermostClick = this;
}

ClickScope::~ClickScope()
{
    innermostClick = m_outer;
}

const QWidget* ClickScope::window()
{
    return innermostClick ? innermostClick->m_window.data() : nullptr;
}
