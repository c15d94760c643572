// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

// The check the picture box makes of a bitmap file's bytes before Qt's BMP reader sees them. It
// reads only within the bytes given, whatever the headers claim. Private to the picture box
// (Image.cpp); only the bitmap fuzz target, which checks the box against it, looks in here too.

// Whether the bytes hold every pixel row that the headers promise, counted from where Qt's reader
// starts reading them. The reader accepts a bitmap whose rows stop short and leaves the missing
// rows unset.
bool holdsAllPixels(QByteArrayView bytes);
