// SPDX-License-Identifier: MIT
// Any bytes a peer sends, decoded from Windows-1250: one character per byte, the same characters
// however the bytes were split into pieces on the way, and encoding them gives the bytes back.
// The first input byte chooses where the bytes are split.
#include "FuzzSupport.h"

#include "Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const qsizetype cut = qsizetype(data[0]) % (bytes.size() + 1);

    const QString text = fromWindows1250(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(fromWindows1250(bytes.left(cut)) + fromWindows1250(bytes.mid(cut)) == text);
    FUZZ_CHECK(toWindows1250(text) == bytes);
    return 0;
}
