// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QVariant>

// The dynamic property that keeps a control out of its window's accessibility tree where the
// window is a form (Forms.h): a notice, and the form descriptions' controls that are never shown.
// The .ui files set it by this name.
inline constexpr char kOutOfTree[] = "accessibleHidden";

inline void keepOutOfTree(QObject* control)
{
    control->setProperty(kOutOfTree, true);
}

inline bool keptOutOfTree(const QObject* control)
{
    return control && control->property(kOutOfTree).toBool();
}
