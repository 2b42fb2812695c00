#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// What the X server of $DISPLAY shows, read straight from its root window, for end-to-end
// tests that judge the launcher by its pixels.
namespace RootWindowPicture {

// The size of the first screen; empty without an X server.
inline QSize screenSize()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> owner(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

// What the screen shows in `area`; null without an X server or on a screen that is not 24 bits deep.
inline QImage grab(const QRect &area)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> owner(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
        qint16(area.x()), qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->depth != 24)
        return {};
    if (xcb_get_image_data_length(reply.get()) != area.width() * area.height() * 4)
        return {};
    // Z pixmaps of depth 24 hold 32 bits a pixel, blue first: Qt's RGB32 on this byte order.
    return QImage(
        xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
        .copy();
}

} // namespace RootWindowPicture
