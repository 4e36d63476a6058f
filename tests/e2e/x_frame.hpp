#pragma once
// The window manager's frame around a client window, read through a
// connection of the test's own, and requests another client may make of the
// window (the window manager decides what happens to them).

#include "shell_fixture.hpp"

#include <memory>
#include <optional>

namespace veyra::e2e {

struct RootPoint {
  int x = 0;
  int y = 0;
};

class XFrame {
 public:
  XFrame();
  ~XFrame();
  XFrame(const XFrame&) = delete;
  XFrame& operator=(const XFrame&) = delete;

  // Asks for a new size of the client window (a ConfigureRequest under a
  // window manager). Sent at once.
  void request_size(XWindow w, int width, int height);
  // A point inside the close button, the rightmost title bar button in the
  // window manager's default layout; nothing while the frame has no extents.
  std::optional<RootPoint> close_button(XWindow w);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace veyra::e2e
