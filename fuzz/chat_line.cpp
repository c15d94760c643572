// SPDX-License-Identifier: MIT
// A piece received from a peer as the network window turns it into a chat line: decoded from
// Windows-1250, after the peer's address, one line that ends at the first zero character.
#include "FuzzSupport.h"
#include "FuzzToolkit.h"

#include "ListBox.h"
#include "Text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString R = fromWindows1250(bytesOf(data, size));
    const QString line = QStringLiteral("127.0.0.1: ") + R;

    // One list for many inputs, as the window has: it keeps the newest within its ceiling.
    static TListBox chat;
    chat.addLine(line);
    FUZZ_CHECK(chat.count() <= TListBox::kCapacity);
    FUZZ_CHECK(chat.characters() <= TListBox::kCharacterCapacity);
    const qsizetype zero = line.indexOf(QChar(u'\0'));
    FUZZ_CHECK(chat.line(chat.count() - 1) ==
               (zero < 0 ? line : line.left(zero)).left(TListBox::kCharacterCapacity));
    return 0;
}
