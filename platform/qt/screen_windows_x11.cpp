// The windows on an X11 screen as the display server reports them, for picking a
// window or its client area on the frozen screen: the viewable children of the root
// window in stacking order (bottom first), each with its outer rectangle and the
// rectangle of the client window inside it (a window manager's frame holds one).
#include "platform/qt/screen_windows_x11.h"

#include <QGuiApplication>

#ifdef TAMSO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace layer {
namespace {
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Take(T* reply) { return Reply<T>(reply, &std::free); }

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    auto attr = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return attr && attr->map_state == XCB_MAP_STATE_VIEWABLE &&
           attr->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

// The window's rectangle on the screen (its border included when `outer`).
bool RectOnRoot(xcb_connection_t* c, xcb_window_t w, xcb_window_t root, bool outer, RECT& r) {
    auto geo = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!geo) return false;
    auto at = Take(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
    if (!at) return false;
    int b = outer ? geo->border_width : 0;
    r = RECT{at->dst_x - b, at->dst_y - b, at->dst_x + geo->width + b, at->dst_y + geo->height + b};
    return true;
}

// The largest viewable child of a frame: the client window a window manager put in it.
xcb_window_t ClientOf(xcb_connection_t* c, xcb_window_t frame) {
    auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr));
    if (!tree) return frame;
    xcb_window_t best = frame;
    long bestArea = -1;
    xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!Viewable(c, kids[i])) continue;
        auto geo = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr));
        long area = geo ? long(geo->width) * long(geo->height) : -1;
        if (area > bestArea) {
            bestArea = area;
            best = kids[i];
        }
    }
    return best;
}
} // namespace

bool ScreenWindowsReported() { return Connection() != nullptr; }

std::vector<steering::FrozenWindow> ScreenWindows() {
    std::vector<steering::FrozenWindow> out;
    xcb_connection_t* c = Connection();
    if (!c) return out;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return out;
    xcb_window_t root = screen->root;
    auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return out;
    xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!Viewable(c, kids[i])) continue;
        steering::FrozenWindow w{};
        if (!RectOnRoot(c, kids[i], root, true, w.window)) continue;
        if (!RectOnRoot(c, ClientOf(c, kids[i]), root, false, w.client)) w.client = w.window;
        out.push_back(w);
    }
    return out;
}
} // namespace layer

#else

namespace layer {
bool ScreenWindowsReported() { return false; }
std::vector<steering::FrozenWindow> ScreenWindows() { return {}; }
} // namespace layer

#endif
