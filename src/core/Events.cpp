// SPDX-License-Identifier: MIT
#include "Events.h"

namespace {

std::function<void(const std::exception_ptr&)>& escapedExceptionHook()
{
    // Built on first use, so it is ready even during static initialisation.
    static std::function<void(const std::exception_ptr&)> hook;
    return hook;
}

} // namespace

void setEscapedExceptionHook(std::function<void(const std::exception_ptr&)> hook)
{
    escapedExceptionHook() = std::move(hook);
}

void handleEscapedException(const std::exception_ptr& error) noexcept
{
    // A hook that itself throws ends the program, since this is noexcept.
    if (const auto& hook = escapedExceptionHook())
        hook(error);
}
