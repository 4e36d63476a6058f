#pragma once
// Where the X server and the window manager put top-level windows, read
// through a connection of the test's own: the client window, the frame the
// window manager drew around it, the managed client list and the work area.

#include "shell_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {

// Root coordinates of the top-left corner, and the size with borders.
struct XRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const XRect&) const = default;
};

class XPlacement {
 public:
  XPlacement();
  ~XPlacement();
  XPlacement(const XPlacement&) = delete;
  XPlacement& operator=(const XPlacement&) = delete;

  // main thread. The X window of a GtkWindow (GDK's requests flushed first).
  static XWindow xid_of(void* gtk_window);

  // The client window itself; none when it is gone or not viewable.
  std::optional<XRect> client(XWindow w);
  // The window manager's frame: the ancestor of `w` just below the root.
  std::optional<XRect> frame(XWindow w);
  // The windows the window manager manages (_NET_CLIENT_LIST).
  std::vector<XWindow> managed();
  bool is_managed(XWindow w);
  // The managed window titled `title` (_NET_WM_NAME), if any.
  std::optional<XWindow> managed_titled(const std::string& title);
  // _NET_WORKAREA of the first desktop.
  std::optional<XRect> work_area();
  XRect screen();

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace veyra::e2e
