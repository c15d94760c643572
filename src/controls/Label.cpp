// SPDX-License-Identifier: MIT
#include "Label.h"

void TLabel::setText(const QString& text)
{
    QLabel::setText(text);
    adjustSize();
}
