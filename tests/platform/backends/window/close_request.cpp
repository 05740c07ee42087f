// Asks the window whose name begins with "Lumivox" to close, as a window manager's close button
// does: a WM_DELETE_WINDOW client message. Exit status 1 when there is no such window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>

namespace {

Window find(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = std::strncmp(name, "Lumivox", 7) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = find(d, children[i]);
    if (children) XFree(children);
    return found;
}

} // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    Window w = find(d, DefaultRootWindow(d));
    if (!w) {
        std::fprintf(stderr, "no Lumivox window\n");
        return 1;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
