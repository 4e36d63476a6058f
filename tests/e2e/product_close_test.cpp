// The product binary itself: started on the test's display, its window found
// through the window manager's client list, closed with WM_DELETE_WINDOW or
// from its menu's keys.

#include "shell_fixture.hpp"
#include "x_keyboard.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace veyra::e2e {
namespace {

std::vector<unsigned char> property(Display* dpy, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands 32-bit items back as longs.
    const std::size_t item = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    out.assign(data, data + count * item);
  }
  if (data != nullptr) XFree(data);
  return out;
}

// The managed window of process `pid` titled `title`, if the window manager lists one.
std::optional<Window> find_client(Display* dpy, pid_t pid, const std::string& title) {
  const auto list = property(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW);
  const auto* windows = reinterpret_cast<const long*>(list.data());
  for (std::size_t i = 0; i < list.size() / sizeof(long); ++i) {
    const auto w = static_cast<Window>(windows[i]);
    const auto owner = property(dpy, w, "_NET_WM_PID", XA_CARDINAL);
    if (owner.size() != sizeof(long) || *reinterpret_cast<const long*>(owner.data()) != pid) continue;
    const auto name = property(dpy, w, "_NET_WM_NAME", XInternAtom(dpy, "UTF8_STRING", False));
    if (std::string(name.begin(), name.end()) == title) return w;
  }
  return std::nullopt;
}

// Starts the product, waits until the window manager lists its window titled
// "Tovenmark Dev" and has given it the focus, hands it to `act` once, and
// answers the process's wait status.
int run_product(const std::function<void(Display*, Window)>& act, bool& acted) {
  char pattern[] = "/tmp/veyra-e2e-product-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return -1;
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  // No session bus: the product runs as an instance of its own, never handing
  // over to one already running on the machine's bus.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return -1;
  // Every change of the client list and of the active window wakes the wait below.
  XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
  XSync(dpy, False);

  std::string program = VEYRA_E2E_PRODUCT;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;

  int status = -1;
  acted = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (!acted) {
      if (auto w = find_client(dpy, pid, "Tovenmark Dev")) {
        const auto active = property(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (active.size() == sizeof(long) && static_cast<Window>(*reinterpret_cast<const long*>(active.data())) == *w) {
          act(dpy, *w);
          acted = true;
        }
      }
    }
    // Wakes on X events; the timeout only lets the loop notice the child's exit.
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, acted ? 50 : 1000);
    while (XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
    }
  }
  XCloseDisplay(dpy);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return status;
}

TEST(Product, ClosingTheMainWindowAsTheWindowManagerDoesEndsTheProcessWithStatusZero) {
  bool sent = false;
  const int status = run_product([](Display*, Window w) { XProbe().send_delete(w); }, sent);
  EXPECT_TRUE(sent) << "the product ended before its window was listed";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Close Window (Ctrl+W) runs the close handshake; Quit (Ctrl+Q) raises the
// exit request, which nothing prevents: either way the process ends with 0.
TEST(Product, CloseWindowAndQuitFromTheKeyboardEndTheProcessWithStatusZero) {
  for (const char* key : {"w", "q"}) {
    bool typed = false;
    const int status = run_product([key](Display*, Window) { XKeyboard().chord({"Control_L", key}); }, typed);
    EXPECT_TRUE(typed) << key << ": the product ended before its window had the focus";
    ASSERT_TRUE(WIFEXITED(status)) << key << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << key;
  }
}

}  // namespace
}  // namespace veyra::e2e
