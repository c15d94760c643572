// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// A window's control by its designer name; a test cannot go on without it.
template <class T> T* findControl(const QWidget* form, const char* name)
{
    T* found = form->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
