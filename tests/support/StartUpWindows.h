// SPDX-License-Identifier: MIT
#pragma once

#include "GameWindows.h"

#include "Unit3.h"

// All three windows as start-up makes them: the start menu, the single-player window, then the
// network window, whose listener takes the fixed port (so only in a network of the test's own).
class StartUpWindows : public GameWindows {
public:
    StartUpWindows() { createForm(Form3); }

    template <class T> T* networkControl(const char* name) const
    {
        return findControl<T>(Form3, name);
    }
};
