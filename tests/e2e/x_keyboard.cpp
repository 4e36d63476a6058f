#include "x_keyboard.hpp"

#include <cstdlib>
#include <vector>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace veyra::e2e {

struct XKeyboard::Connection {
  Display* dpy = XOpenDisplay(nullptr);
  ~Connection() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

XKeyboard::XKeyboard() : x_(std::make_unique<Connection>()) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (x_->dpy == nullptr || XTestQueryExtension(x_->dpy, &event_base, &error_base, &major, &minor) == False) {
    std::abort();
  }
}

XKeyboard::~XKeyboard() = default;

void XKeyboard::chord(std::initializer_list<const char*> keys) {
  std::vector<KeyCode> codes;
  for (const char* key : keys) codes.push_back(XKeysymToKeycode(x_->dpy, XStringToKeysym(key)));
  for (KeyCode code : codes) XTestFakeKeyEvent(x_->dpy, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(x_->dpy, *it, False, CurrentTime);
  XFlush(x_->dpy);
}

}  // namespace veyra::e2e
