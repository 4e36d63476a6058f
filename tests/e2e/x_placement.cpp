/*
 * Answers questions about window geometry and the window manager by querying the X server over a
 * private connection, whose absence aborts the program. Queries on single windows run while an
 * ignoring error handler is installed, so a window destroyed meanwhile gives an empty result
 * instead of ending the test. Lists on the root window are read through one shared property
 * helper. xid_of belongs to GDK's separate connection and syncs it, so that requests made here
 * afterwards find the window already known to the server.
 */
#include "x_placement.hpp"

#include <algorithm>
#include <cstdlib>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace veyra::e2e {
namespace {

// A window that went away between two requests is an answer, not a fault.
// GDK keeps its own error handler for its connection: ours is set only while
// the test's own requests run.
class IgnoredErrors {
 public:
  explicit IgnoredErrors(Display* dpy)
      : dpy_(dpy), previous_(XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; })) {}
  ~IgnoredErrors() {
    // Errors arrive asynchronously, so outstanding requests are finished while the ignoring
    // handler is still installed; a late one would otherwise reach the restored handler, and
    // Xlib's default one exits the process.
    XSync(dpy_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  Display* dpy_;
  XErrorHandler previous_;
};

// Returns at most 4096 items. A property that is missing or has another type comes back without
// items and gives an empty vector.
std::vector<long> cardinals(Display* dpy, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 4096, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands 32-bit items back as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    out.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

struct XPlacement::Connection {
  Display* dpy = XOpenDisplay(nullptr);
  ~Connection() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

XPlacement::XPlacement() : x_(std::make_unique<Connection>()) {
  if (x_->dpy == nullptr) std::abort();
}

XPlacement::~XPlacement() = default;

XWindow XPlacement::xid_of(void* gtk_window) {
  gdk_display_sync(gdk_display_get_default());
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(gtk_window));
  // A widget that is not realized has no GdkWindow yet; it gives 0, which is no valid window id.
  return gdk != nullptr ? gdk_x11_window_get_xid(gdk) : 0;
}

std::optional<XRect> XPlacement::client(XWindow w) {
  const IgnoredErrors quiet(x_->dpy);
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_->dpy, w, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  if (XTranslateCoordinates(x_->dpy, w, DefaultRootWindow(x_->dpy), 0, 0, &x, &y, &child) == False) {
    return std::nullopt;
  }
  // The position comes from the translation because a.x and a.y are relative to the parent, which
  // is not the root once the window manager has reparented the window.
  return XRect{x, y, a.width, a.height};
}

std::optional<XRect> XPlacement::frame(XWindow w) {
  Display* dpy = x_->dpy;
  const IgnoredErrors quiet(dpy);
  Window current = w;
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, current, &root, &parent, &children, &count) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    // With client, frame and root nested, the first round moves to the frame and the second finds
    // the root as its parent and stops. A window directly below the root is its own result.
    if (parent == root) break;
    current = parent;
  }
  XWindowAttributes a{};
  if (XGetWindowAttributes(dpy, current, &a) == 0) return std::nullopt;
  // X sizes leave the border out: a width of 800 with a border of 1 becomes 802.
  return XRect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::vector<XWindow> XPlacement::managed() {
  XSync(x_->dpy, False);
  const auto list = cardinals(x_->dpy, DefaultRootWindow(x_->dpy), "_NET_CLIENT_LIST", XA_WINDOW);
  return {list.begin(), list.end()};
}

bool XPlacement::is_managed(XWindow w) {
  const auto list = managed();
  return std::ranges::find(list, w) != list.end();
}

std::optional<XWindow> XPlacement::managed_titled(const std::string& title) {
  Display* dpy = x_->dpy;
  const IgnoredErrors quiet(dpy);
  const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  for (const XWindow w : managed()) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      // The request covers 1024 units of four bytes, so a title over 4096 bytes is cut and cannot
      // match. A window without the property keeps an empty text.
      text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    if (text == title) return w;
  }
  return std::nullopt;
}

std::optional<XRect> XPlacement::work_area() {
  const auto area = cardinals(x_->dpy, DefaultRootWindow(x_->dpy), "_NET_WORKAREA", XA_CARDINAL);
  if (area.size() < 4) return std::nullopt;
  return XRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
               static_cast<int>(area[3])};
}

XRect XPlacement::screen() {
  const int s = DefaultScreen(x_->dpy);
  return XRect{0, 0, DisplayWidth(x_->dpy, s), DisplayHeight(x_->dpy, s)};
}

}  // namespace veyra::e2e
