#include "x_pointer.hpp"

#include <cstdlib>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace veyra::e2e {

struct XPointer::Connection {
  Display* dpy = XOpenDisplay(nullptr);
  ~Connection() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

XPointer::XPointer() : x_(std::make_unique<Connection>()) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (x_->dpy == nullptr || XTestQueryExtension(x_->dpy, &event_base, &error_base, &major, &minor) == False) {
    std::abort();
  }
}

XPointer::~XPointer() = default;

void XPointer::move_to(int x, int y) {
  XTestFakeMotionEvent(x_->dpy, -1, x, y, CurrentTime);
  XFlush(x_->dpy);
}

void XPointer::press() {
  XTestFakeButtonEvent(x_->dpy, 1, True, CurrentTime);
  XFlush(x_->dpy);
}

void XPointer::release() {
  XTestFakeButtonEvent(x_->dpy, 1, False, CurrentTime);
  XFlush(x_->dpy);
}

}  // namespace veyra::e2e
