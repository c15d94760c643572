// SPDX-License-Identifier: MIT
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#if QT_CONFIG(xcb)
std::optional<QMargins> x11FrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    // Looked up once per process. The request creates the name if the server lacks it, so
    // XCB_ATOM_NONE means the lookup failed, and that result is kept too: every later call then
    // returns nothing.
    static const xcb_atom_t atom = [connection] {
        const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }();
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> extents;
    // A window without the property gets a reply of format 0, which leaves the extents empty; 16
    // bytes are the four 32-bit values asked for.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom.
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        // QMargins takes left, top, right, bottom, so the middle two swap: 1, 2, 30, 4 becomes
        // QMargins(1, 30, 2, 4).
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return extents;
}
#endif

} // namespace

FrameExtents frameExtents(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    // Unsettled, so the caller may ask again later.
    if (!handle || !window->isVisible())
        return {};
#if QT_CONFIG(xcb)
    // Qt's offscreen platform answers as an X11 application too, with no connection to a server.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->connection())
        return {x11FrameExtents(x11->connection(), xcb_window_t(handle->winId())), true};
#endif
    const QMargins margins = handle->frameMargins();
    // All-zero margins may only mean not framed yet, so they do not settle the answer.
    if (margins.isNull())
        return {};
    // Back to device pixels: at ratio 1.5 a top margin of 25 gives 38.
    const qreal ratio = handle->devicePixelRatio();
    return {QMargins(qRound(margins.left() * ratio), qRound(margins.top() * ratio),
                     qRound(margins.right() * ratio), qRound(margins.bottom() * ratio)),
            true};
}
