#pragma once
// A connection of the test's own to the X server with the XTest extension,
// for the helpers that act as the user. Include it last: X11 defines macros
// that clash with other headers.

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace veyra::e2e {

struct XTestConnection {
  // Stops the test program when there is no display or no XTest.
  XTestConnection() {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (dpy == nullptr || XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor) == False) std::abort();
  }
  ~XTestConnection() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
  XTestConnection(const XTestConnection&) = delete;
  XTestConnection& operator=(const XTestConnection&) = delete;

  Display* dpy = XOpenDisplay(nullptr);
};

}  // namespace veyra::e2e
