// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The toolkit, once per process, for the targets whose code needs widgets; nothing is shown.
inline void startToolkit()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}
