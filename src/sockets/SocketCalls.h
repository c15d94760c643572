// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <netinet/in.h>
#include <sys/types.h>

// The operating system's socket calls as the layer uses them, the one IPv4 address builder, and
// the error texts, which carry the system's own codes and descriptions.
namespace SocketCalls {

// The text of a call that failed: "Windows socket error: <description> (<code>), on API '<call>'".
[[noreturn]] void raiseSocketError(int code, const char* api);
// A failure reported later by a notification: "Asynchronous socket error <code>".
[[noreturn]] void raiseAsyncError(int code);

bool wouldBlock(int code);

// A non-blocking, close-on-exec TCP socket; -1 with errno set.
int openStream();
// The address of a port (only its low 16 bits count) on `host`, in network order.
sockaddr_in ipv4Address(int port, in_addr_t host);
// inet_addr rules and never a name lookup: text that does not convert gives INADDR_NONE,
// 255.255.255.255.
in_addr_t hostFromText(const QString& text);
QString dotted(in_addr address);

// One send that never blocks and never raises SIGPIPE; -1 with errno set.
ssize_t sendSome(int fd, const char* data, qsizetype size);
// One recv that never blocks; -1 with errno set.
ssize_t receiveSome(int fd, char* data, qsizetype size, int flags = 0);
// Bytes waiting to be read, as FIONREAD reports them; -1 with errno set.
int bytesWaiting(int fd);

// A spare descriptor, given up for a moment to shed a connection when none is left.
int openReserve();

// The soft descriptor limit raised to the hard one, once, when the layer starts: the defaults of
// 1,024 are far below what a listener that any peer may fill needs.
void raiseDescriptorLimit();
// How many accepted connections the descriptor table has room for, keeping a margin for what
// the toolkit and the game open themselves (threads' wake-up descriptors, the display
// connection, pictures, fonts): a quarter of the limit, and never less than 128.
int connectionCap();

} // namespace SocketCalls
