// SPDX-License-Identifier: MIT
#include "Clicks.h"

#include <QWidget>

#include <utility>

namespace {

// Nested scopes form a stack through this pointer: each remembers the one it replaced and puts it
// back when destroyed, so they must end in reverse order.
ClickScope* innermostClick = nullptr;

} // namespace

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

// Null hides the outer clicks until the destructor restores them.
ClickScope::Outside::Outside() : m_clicks(std::exchange(innermostClick, nullptr)) {}

ClickScope::Outside::~Outside()
{
    innermostClick = m_clicks;
}
