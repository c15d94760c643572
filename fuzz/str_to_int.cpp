// SPDX-License-Identifier: MIT
// Any text typed where a whole number is expected (the port, the match length): it converts
// exactly when it is blanks, a sign and decimal digits within 32 signed bits, or hexadecimal
// digits after "$", "x" or "0x" within 32 bits; to the value those digits mean; otherwise it
// raises the conversion error naming the text. The expected value is worked out here another way.
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "Text.h"

#include <QRegularExpression>

#include <optional>

namespace {

std::optional<qint32> expected(const QString& text)
{
    static const QRegularExpression grammar(
        QStringLiteral("\\A *([+-]?)(?:(?:\\$|[xX]|0[xX])([0-9A-Fa-f]+)|([0-9]+))\\z"));
    const QRegularExpressionMatch match = grammar.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const bool hex = match.hasCaptured(2) && !match.captured(2).isEmpty();
    QString digits = hex ? match.captured(2) : match.captured(3);
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    FUZZ_CHECK(ok);
    const qulonglong limit = hex ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (value > limit)
        return std::nullopt;
    const quint32 bits = quint32(value);
    return qint32(negative ? 0u - bits : bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qint32> want = expected(text);
    try {
        const int value = StrToInt(text);
        FUZZ_CHECK(want.has_value());
        FUZZ_CHECK(value == *want);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(!want.has_value());
        FUZZ_CHECK(e.Message() == QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return 0;
}
