// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label that sizes itself to its text, so a longer caption is never clipped.
class TLabel : public QLabel {
    Q_OBJECT
    // Set by the form description or by code and watched by nothing, so no change signals.
    // clazy:excludeall=qproperty-without-notify
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    using QLabel::QLabel;

    void setText(const QString& text);
};
