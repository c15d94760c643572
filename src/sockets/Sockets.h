// SPDX-License-Identifier: MIT
#pragma once

// Non-blocking TCP over POSIX sockets: the one header the windows include. Every notification
// (connection up or down, data waiting, incoming connection, error) arrives on the GUI thread
// from the event loop and reaches its handler through the event guard, so what a handler or
// the layer raises there goes to the error box. Calls made from code (setActive, sendText,
// receiveText) raise to their caller.
//
// Wire format: none of our own. Text goes out as its Windows-1250 bytes exactly as given and
// comes in as whatever bytes are waiting at a read notification, so message boundaries are not
// kept: two sends may arrive as one piece, one send as several.

#include "ClientSocket.h"
#include "CustomWinSocket.h"
#include "ServerSocket.h"
#include "SocketEvents.h"
