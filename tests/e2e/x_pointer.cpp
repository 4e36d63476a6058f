/*
 * Injects pointer motion and button events through XTest, flushing each because Xlib would
 * otherwise hold it in its output buffer.
 */
#include "x_pointer.hpp"

// Last: X11 defines macros that clash with other headers.
#include "x_test_connection.hpp"

namespace veyra::e2e {

struct XPointer::Connection : XTestConnection {};

XPointer::XPointer() : x_(std::make_unique<Connection>()) {}

XPointer::~XPointer() = default;

void XPointer::move_to(int x, int y) {
  // Screen -1 stands for the screen the pointer is on.
  XTestFakeMotionEvent(x_->dpy, -1, x, y, CurrentTime);
  XFlush(x_->dpy);
}

void XPointer::press(unsigned button) {
  XTestFakeButtonEvent(x_->dpy, button, True, CurrentTime);
  XFlush(x_->dpy);
}

void XPointer::release(unsigned button) {
  XTestFakeButtonEvent(x_->dpy, button, False, CurrentTime);
  XFlush(x_->dpy);
}

}  // namespace veyra::e2e
