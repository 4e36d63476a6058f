/*
 * Provides the X display the tests run on, either the one DISPLAY already names or a private Xvfb,
 * with openbox on it when a window manager is wanted. The constructor starts the server, publishes
 * its name in DISPLAY, and only then spawns openbox, which inherits that variable. It returns once
 * the window manager has announced itself. An XDisplay must therefore exist before the process
 * opens its default display.
 */
#include "x_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace veyra::e2e {
namespace {

// Takes argv by value because posix_spawnp wants mutable, null-terminated strings; the copies live
// until the call returns.
pid_t spawn(std::vector<std::string> argv, posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  return pid;
}

// Starts Xvfb on a display number it picks itself; answers ":N".
std::string start_xvfb(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // Descriptor 3 is the one named to -displayfd below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Without this the parent would hold the pipe open itself, and the read would hang if Xvfb died
  // without writing.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Reached when the pipe closes or a newline comes before any digit; "99" and a newline would
  // give ":99".
  if (number.empty()) throw std::runtime_error("Xvfb did not report its display");
  return ":" + number;
}

// Waits (on X events, not on time) until a window manager announces itself.
void wait_for_window_manager(const std::string& display_name) {
  Display* dpy = XOpenDisplay(display_name.c_str());
  if (dpy == nullptr) throw std::runtime_error("cannot open " + display_name);
  const Window root = DefaultRootWindow(dpy);
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  // Selected before the first look, so an announcement made between the look and the wait is
  // queued, not lost.
  XSelectInput(dpy, root, PropertyChangeMask);
  XSync(dpy, False);
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A missing property also yields Success, hence the test for one item.
    const bool present = XGetWindowProperty(dpy, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                            &data) == Success &&
                         count == 1;
    if (data != nullptr) XFree(data);
    if (present) break;
    XEvent event;
    XNextEvent(dpy, &event);
  }
  XCloseDisplay(dpy);
}

}  // namespace

XDisplay::XDisplay(bool window_manager) {
  // A window manager needs a server of its own, since a screen accepts only one.
  if (const char* existing = std::getenv("DISPLAY"); existing != nullptr && *existing != '\0' && !window_manager) {
    name_ = existing;
    return;
  }
  name_ = start_xvfb(xvfb_);
  setenv("DISPLAY", name_.c_str(), 1);
  if (window_manager) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    wm_ = spawn({"openbox"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    wait_for_window_manager(name_);
  }
}

XDisplay::~XDisplay() {
  // The window manager goes first, while its server still runs. Zero or negative pids are skipped,
  // as kill would take them for process groups.
  for (pid_t pid : {wm_, xvfb_}) {
    if (pid <= 0) continue;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace veyra::e2e
