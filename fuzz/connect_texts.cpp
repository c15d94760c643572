// SPDX-License-Identifier: MIT
// The address and port texts of the network window as "Połącz" reads them: the input is the
// address, a line feed, then the port. The port converts or raises the conversion error, and only
// its low 16 bits reach the socket address; the address follows inet_addr's rules on its bytes
// up to the first zero. A character beyond ASCII is never part of a number, so it names no host,
// unless it stands after the white space that ends the address ("28 ż" is 0.0.0.28).
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "SocketCalls.h"
#include "Text.h"

#include <arpa/inet.h>

namespace {

in_addr_t expectedHost(const QString& text)
{
    QByteArray bytes = text.left(text.indexOf(QChar(u'\0'))).toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) > 0x7F || text[i].unicode() > 0x7F)
            bytes[i] = '?'; // neither a digit, a dot nor white space to inet_aton
    in_addr address{};
    return ::inet_aton(bytes.constData(), &address) ? address.s_addr : INADDR_NONE;
}

QString dottedByHand(in_addr_t host)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&host);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype feed = input.indexOf(u'\n');
    const QString address = feed < 0 ? input : input.left(feed);
    const QString port = feed < 0 ? QStringLiteral("4444") : input.mid(feed + 1);

    const in_addr_t host = SocketCalls::hostFromText(address);
    FUZZ_CHECK(host == expectedHost(address));
    FUZZ_CHECK(SocketCalls::dotted(in_addr{host}) == dottedByHand(host));

    int P = 0;
    try {
        P = StrToInt(port);
    } catch (const EConvertError&) {
        return 0;
    }
    const sockaddr_in target = SocketCalls::ipv4Address(P, host);
    FUZZ_CHECK(target.sin_family == AF_INET);
    FUZZ_CHECK(ntohs(target.sin_port) == (unsigned(P) & 0xFFFFu));
    FUZZ_CHECK(target.sin_addr.s_addr == host);
    return 0;
}
