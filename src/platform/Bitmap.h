// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QImage>

// What the picture box does with a bitmap file's bytes before, or instead of, Qt's BMP reader.
// Both read only within the bytes given, whatever the headers claim.

// Whether the bytes hold every pixel row that the headers promise, counted from where Qt's reader
// starts reading them. The reader accepts a bitmap whose rows stop short and leaves the missing
// rows unset.
bool holdsAllPixels(QByteArrayView bytes);

// An uncompressed 24- or 32-bit bitmap with the plain 40-byte information header, the form of
// the game's pictures, decoded straight into the image that Qt's reader makes of it: the same
// format, pixels and resolution, at a fraction of the reader's cost. A null image for every other
// form and for rows that stop short, which are the reader's to judge.
QImage decodePlainBitmap(QByteArrayView bytes);

// For a run-length bitmap, a cleared image of the size and format that Qt's reader decodes it
// into; a null image for every other form and for a size the reader refuses. The reader leaves
// the pixels that a jump or an early end of the data passes over as it found them, and it decodes
// in place into an image of its size and format, so these stay cleared instead of showing
// whatever the memory held.
QImage clearedRunLengthImage(QByteArrayView bytes);
