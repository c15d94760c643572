// SPDX-License-Identifier: MIT
#include "Text.h"

#include "Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <limits>

// Converts text to and from Windows-1250 and parses whole numbers strictly. Both codec functions
// build a fresh converter per call, so nothing carries over between texts. StrToInt walks its text
// once, through blanks, sign, base prefix and digits, and throws EConvertError at the first
// character that does not fit, a trailing blank included.
QByteArray ToWindows1250(const QString& text)
{
    QStringEncoder encoder("windows-1250");
    return encoder(text);
}

QString FromWindows1250(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1250");
    return decoder(bytes);
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

int StrToInt(const QString& text)
{
    const auto fail = [&text]() -> int {
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }

    // Empty text, blanks alone, or a sign or prefix with no digits after it, such as "-" or "0x".
    if (i == n)
        return fail();

    // Hexadecimal covers all 32 bits (so "$FFFFFFFF" is -1); decimal must fit the signed range.
    const std::uint64_t limit = base == 16   ? 0xFFFFFFFFull
                                : negative ? 0x80000000ull
                                           : 0x7FFFFFFFull;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return fail();
        value = value * base + digit;
        // Checked after each digit, so value never exceeds 32 bits before the next multiplication
        // and cannot wrap.
        if (value > limit)
            return fail();
    }

    const auto bits = static_cast<std::uint32_t>(value);
    // Unsigned negation wraps without overflow: "-2147483648" keeps bits 0x80000000, the smallest
    // int, and "-$FFFFFFFF" becomes 1.
    const std::uint32_t result = negative ? 0u - bits : bits;
    return static_cast<std::int32_t>(result);
}
