// Xft.dpi through a connection of its own: the font dpi Qt gets must be decided before
// Qt opens the display.
#include "platform/qt/screen_dpi_x11.h"
#include "platform/interface_scale.h"

#include <cstdlib>
#include <string>

#ifdef TAMSO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace layer {

// Returns 0 when the display cannot be reached, has no such screen or gives no reply, and in
// builds without XCB.
int ScreenDpiSetting(const char* display) {
#ifdef TAMSO_HAVE_XCB
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display && *display ? display : nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, and it still has to be released.
        if (c) xcb_disconnect(c);
        return 0;
    }
    // Steps to the screen the display name selected.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    int dpi = 0;
    if (it.rem && it.data) {
        // The length counts 4-byte units, so up to 4 MiB is read.
        xcb_get_property_cookie_t cookie = xcb_get_property(
            c, 0, it.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
            const char* text = static_cast<const char*>(xcb_get_property_value(reply));
            // The property has no terminating null, so its length must be passed.
            dpi = XftDpiOfResources(std::string(text, size_t(xcb_get_property_value_length(reply))));
            // The reply is allocated by libxcb and freed by the caller.
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return dpi;
#else
    (void)display;
    return 0;
#endif
}

} // namespace layer
