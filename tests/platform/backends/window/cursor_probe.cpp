// Prints how many pixels of the pointer's image the X server shows now (0 when it is hidden):
// screenshots never hold the pointer, the XFixes extension gives its image.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) return 1;
    unsigned long seen = 0;
    for (unsigned long i = 0; i < static_cast<unsigned long>(image->width) * image->height; ++i)
        seen += (image->pixels[i] >> 24) != 0;
    std::printf("%lu\n", seen);
    XFree(image);
    XCloseDisplay(d);
    return 0;
}
