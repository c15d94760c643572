// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Every text the program shows, sends or receives is 8-bit Windows-1250 outside the process.
QByteArray toWindows1250(const QString& text);
QString fromWindows1250(const QByteArray& bytes);

// Strict whole-number conversion: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x" or "0x". Anything else raises EConvertError.
int StrToInt(const QString& text);
