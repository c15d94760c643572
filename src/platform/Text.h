// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Every text the program shows, sends or receives is 8-bit Windows-1250 outside the process.
QByteArray toWindows1250(const QString& text);
QString fromWindows1250(const QByteArray& bytes);
// The same decoding into `text`, in the storage it has when nobody else holds it and it is large
// enough: a reader that decodes piece after piece allocates nothing per piece.
void decodeWindows1250Into(QString& text, const char* bytes, qsizetype size);
// Where the text's first zero character stands, or -1: as QStringView::indexOf, several times
// faster on a long piece where the processor allows.
qsizetype firstZero(QStringView text);

// Strict whole-number conversion: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x" or "0x". Anything else raises EConvertError.
int StrToInt(const QString& text);
