// The product binary itself: started on the test's display, its window found
// through the window manager's client list, closed with WM_DELETE_WINDOW.

#include "shell_fixture.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

TEST(Product, ClosingTheMainWindowAsTheWindowManagerDoesEndsTheProcessWithStatusZero) {
  char pattern[] = "/tmp/veyra-e2e-product-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

  Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  // Every change of the client list wakes the wait below.
  XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
  XSync(dpy, False);

  std::string program = VEYRA_E2E_PRODUCT;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);

  int status = -1;
  bool sent = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (!sent) {
      if (auto w = find_client(dpy, pid, "Tovenmark Dev")) {
        XProbe().send_delete(*w);
        sent = true;
      }
    }
    // Wakes on X events; the timeout only lets the loop notice the child's exit.
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, sent ? 50 : 1000);
    while (XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
    }
  }
  XCloseDisplay(dpy);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);

  EXPECT_TRUE(sent) << "the product ended before its window was listed";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace veyra::e2e
