/*
 * Presses and releases keys by injecting XTest events, after resolving each keysym name to a
 * keycode of the server's keyboard.
 */
#include "x_keyboard.hpp"

#include <vector>

// Last: X11 defines macros that clash with other headers.
#include "x_test_connection.hpp"

namespace veyra::e2e {

struct XKeyboard::Connection : XTestConnection {};

XKeyboard::XKeyboard() : x_(std::make_unique<Connection>()) {}

XKeyboard::~XKeyboard() = default;

void XKeyboard::chord(std::initializer_list<const char*> keys) {
  std::vector<KeyCode> codes;
  for (const char* key : keys) codes.push_back(XKeysymToKeycode(x_->dpy, XStringToKeysym(key)));
  // All keys stay down until the last is pressed, so with Control_L and k the k arrives with
  // Control held.
  for (KeyCode code : codes) XTestFakeKeyEvent(x_->dpy, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(x_->dpy, *it, False, CurrentTime);
  XFlush(x_->dpy);
}

}  // namespace veyra::e2e
