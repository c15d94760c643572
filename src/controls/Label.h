// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label that sizes itself to its text, so a longer caption is never clipped.
class TLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setText(const QString& text);
};
