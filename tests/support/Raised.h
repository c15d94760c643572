// SPDX-License-Identifier: MIT
#pragma once

#include "Exceptions.h"

#include <QString>

#include <utility>

// The message of the E that the call raises, or a null string when it raises nothing. Any other
// exception passes on, and the test fails with it.
template <class E = Exception, class F> QString raised(F&& call)
{
    try {
        std::forward<F>(call)();
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}
