// SPDX-License-Identifier: MIT
#include "Events.h"

namespace {

std::function<void(std::exception_ptr)>& escapedExceptionHook()
{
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
    if (const auto& hook = escapedExceptionHook())
        hook(error);
}
