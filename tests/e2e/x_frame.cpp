#include "x_frame.hpp"

#include <cstdlib>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace veyra::e2e {

struct XFrame::Connection {
  Display* dpy = XOpenDisplay(nullptr);
  ~Connection() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

XFrame::XFrame() : x_(std::make_unique<Connection>()) {
  if (x_->dpy == nullptr) std::abort();
}

XFrame::~XFrame() = default;

void XFrame::request_size(XWindow w, int width, int height) {
  XResizeWindow(x_->dpy, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(x_->dpy);
}

std::optional<RootPoint> XFrame::close_button(XWindow w) {
  Display* dpy = x_->dpy;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long extents[4] = {};  // left, right, top, bottom
  const bool read = XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                                       &type, &format, &count, &after, &data) == Success &&
                    data != nullptr && count == 4;
  if (read) {
    const auto* values = reinterpret_cast<const long*>(data);
    for (int i = 0; i < 4; ++i) extents[i] = values[i];
  }
  if (data != nullptr) XFree(data);
  if (!read || extents[2] <= 0) return std::nullopt;

  XWindowAttributes attributes{};
  if (XGetWindowAttributes(dpy, w, &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  ::Window child = None;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  // The button is a square as high as the title bar less its padding, a few
  // pixels in from the frame's right edge: 11 pixels in and half the title
  // bar down lands inside it.
  const int right = x + attributes.width + static_cast<int>(extents[1]);
  const int top = y - static_cast<int>(extents[2]);
  return RootPoint{right - 11, top + static_cast<int>(extents[2]) / 2};
}

}  // namespace veyra::e2e
