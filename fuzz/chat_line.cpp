// SPDX-License-Identifier: MIT
// A piece received from a peer as the network window turns it into a chat line: decoded from
// Windows-1250, after the peer's address, one line that ends at the first zero character.
#include "FuzzSupport.h"

#include "ListBox.h"
#include "Text.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString R = fromWindows1250(bytesOf(data, size));
    const QString line = QStringLiteral("127.0.0.1: ") + R;

    // One list for many inputs, as the window has: a list per input would cost more than the
    // path itself. A fresh one before 10,000 lines of at most a few KiB fill its capacity.
    static std::unique_ptr<TListBox> chat;
    static int lines = 0;
    if (!chat || lines == 10000) {
        chat = std::make_unique<TListBox>();
        lines = 0;
    }
    chat->addLine(line);
    ++lines;
    FUZZ_CHECK(chat->count() == lines);
    const qsizetype zero = line.indexOf(QChar(u'\0'));
    FUZZ_CHECK(chat->line(lines - 1) == (zero < 0 ? line : line.left(zero)));
    return 0;
}
