/*
 * Gives each test a fresh runtime on the real GTK facility and a view of its windows from a second
 * X connection. SetUp prepares a temporary home and the XDG variables before it builds the
 * facility and then the runtime; TearDown goes the other way. During run, each event that is not
 * filtered out is recorded by name and then handed to the test, which can create windows and look
 * up their X ids from there. XProbe asks the server through its own Display, so it sees what the
 * server holds and not GTK's idea of it. Its watches and the answers of ask_page arrive through
 * the GLib main loop, which must be running.
 */
#include "shell_fixture.hpp"

#include <cstdlib>
#include <memory>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <glib-unix.h>

namespace veyra::e2e {

// The tables are indexed by variant position, so they must follow the order of the alternatives in
// the event types. A window event also carries its label and kind: index 0 on window "main" gives
// "WindowEvent(main, Resized)".
std::string event_name(const runtime::RunEvent& event) {
  namespace re = runtime::run_event;
  if (const auto* w = std::get_if<re::WindowEvent>(&event)) {
    static const char* const names[] = {"Resized", "Moved", "CloseRequested", "Destroyed",
                                        "Focused", "ScaleFactorChanged", "DragDrop", "ThemeChanged"};
    return "WindowEvent(" + w->label + ", " + names[w->event.index()] + ")";
  }
  // "WindowEvent" is never returned from here, but it holds position 2 so that later names line
  // up, such as "Ready" at 4.
  static const char* const names[] = {"Exit",  "ExitRequested", "WindowEvent", "WebviewEvent", "Ready",
                                      "Resumed", "MainEventsCleared", "Opened", "Reopen", "UserEvent"};
  return names[event.index()];
}

// Returns before the script has an answer. The callback is moved to the heap to live until then,
// and the completion handler takes it into a unique_ptr, which frees it on success and failure
// alike.
void ask_page(WebKitWebView* view, const char* script, std::function<void(std::string)> answered) {
  webkit_web_view_evaluate_javascript(
      view, script, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::string)>> done(static_cast<std::function<void(std::string)>*>(data));
        std::string text = "(failed)";
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          gchar* s = jsc_value_to_string(value);
          text = s;
          g_free(s);
          g_object_unref(value);
        }
        (*done)(std::move(text));
      },
      new std::function<void(std::string)>(std::move(answered)));
}

void ShellTest::SetUp() {
  char pattern[] = "/tmp/veyra-e2e-XXXXXX";
  // A failed ASSERT in SetUp skips the test body, but TearDown still runs; resetting an empty
  // runtime or facility does nothing.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home = pattern;
  std::filesystem::create_directories(home / "data");
  std::filesystem::create_directories(home / "cache");
  // Each test its own stores, so that runs never share ~/.local/share.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  auto created = facility::gtk::GtkFacility::create("dev.veyra.e2e");
  ASSERT_TRUE(created.has_value()) << created.error();
  facility = std::move(*created);
  runtime.emplace(runtime::NativeRuntime::create(*facility).value());
}

void ShellTest::TearDown() {
  // The runtime was created on a reference to the facility, so it goes first; the directories go
  // once both are gone.
  runtime.reset();
  facility.reset();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

int ShellTest::run(std::function<void(runtime::RunEvent&)> on_event) {
  return runtime->run_return([this, on_event = std::move(on_event)](runtime::RunEvent event) {
    if (std::holds_alternative<runtime::run_event::MainEventsCleared>(event)) return;
    // The name is taken first because the handler gets a mutable reference and may change the
    // event or move out of it.
    events.push_back(event_name(event));
    on_event(event);
  });
}

runtime::DetachedWindow ShellTest::create_window(const config::WindowConfig& config,
                                                 std::optional<runtime::PendingWebview> webview) {
  auto pending =
      runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), config.label).value();
  pending.webview = std::move(webview);
  auto created = runtime->create_window(std::move(pending));
  // ASSERT cannot be used in a function that returns a value; this logs the error text before
  // value() is called.
  EXPECT_TRUE(created.has_value()) << (created ? "" : created.error().text());
  return std::move(created).value();
}

XWindow ShellTest::xid(runtime::WindowId id) {
  auto& wrapper = runtime->context().main_thread().windows().at(id);
  auto* window = reinterpret_cast<GtkWidget*>(wrapper.inner->native_handle());
  // Waits until the server has handled GDK's pending requests, so that another connection asking
  // about this window finds them applied. The window must be realized by now, or the widget has no
  // GDK window to take an id from.
  gdk_display_sync(gdk_display_get_default());
  return gdk_x11_window_get_xid(gtk_widget_get_window(window));
}

// Lives on the heap because the watch source keeps a pointer to it. The source is removed before
// the display is closed, since it polls that display's descriptor.
struct XProbe::Connection {
  Display* dpy = XOpenDisplay(nullptr);
  guint watch = 0;
  Atom watched = None;
  std::function<bool()> changed;
  ~Connection() {
    if (watch != 0) g_source_remove(watch);
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

XProbe::XProbe() : x_(std::make_unique<Connection>()) {
  if (x_->dpy == nullptr) std::abort();
}

XProbe::~XProbe() = default;

std::string XProbe::net_wm_name(XWindow w) {
  Display* dpy_ = x_->dpy;
  const Atom name = XInternAtom(dpy_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length counts 32-bit units, so up to 4096 bytes are read. A missing property or one of
  // another type gives an empty string.
  if (XGetWindowProperty(dpy_, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    out.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

XSizeLimits XProbe::normal_hints(XWindow w) {
  XSizeHints hints{};
  long supplied = 0;
  XSizeLimits limits;
  if (XGetWMNormalHints(x_->dpy, w, &hints, &supplied) == 0) return limits;
  // The numbers mean something only when their flag is set: with PMinSize alone and a minimum of
  // 300 by 200, min is (300, 200) and max stays empty.
  if ((hints.flags & PMinSize) != 0) limits.min = std::pair(hints.min_width, hints.min_height);
  if ((hints.flags & PMaxSize) != 0) limits.max = std::pair(hints.max_width, hints.max_height);
  return limits;
}

XGeometry XProbe::geometry(XWindow w) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(x_->dpy, w, &a) == 0) return {};
  // IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
  // frame does not count.
  return XGeometry{a.width, a.height, a.map_state == IsViewable};
}

std::vector<std::string> XProbe::net_wm_state(XWindow w) {
  Display* dpy_ = x_->dpy;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    // Xlib returns 32-bit items in longs, which is the width of Atom, so the data can be read as
    // an array of atoms.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (char* name = XGetAtomName(dpy_, atoms[i])) {
        names.emplace_back(name);
        XFree(name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

void XProbe::watch_property(XWindow w, const char* name, std::function<bool()> changed) {
  auto& c = *x_;
  c.watched = XInternAtom(c.dpy, name, False);
  c.changed = std::move(changed);
  // Event masks are kept per client, so this leaves GDK's own selection on the window alone. The
  // sync makes the server take the selection before this returns; changes made earlier are not
  // reported.
  XSelectInput(c.dpy, w, PropertyChangeMask);
  XSync(c.dpy, False);
  c.watch = g_unix_fd_add(
      ConnectionNumber(c.dpy), G_IO_IN,
      +[](gint, GIOCondition, gpointer data) -> gboolean {
        auto& conn = *static_cast<Connection*>(data);
        // Empties the queue, because Xlib may read several events from the socket at once, and
        // those left over would not make the descriptor readable again.
        while (XPending(conn.dpy) > 0) {
          XEvent event;
          XNextEvent(conn.dpy, &event);
          if (event.type == PropertyNotify && event.xproperty.atom == conn.watched && conn.changed && conn.changed()) {
            conn.changed = nullptr;
            // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
            // destructor from removing it again.
            conn.watch = 0;
            return G_SOURCE_REMOVE;
          }
        }
        return G_SOURCE_CONTINUE;
      },
      &c);
}

void XProbe::send_delete(XWindow w) {
  Display* dpy_ = x_->dpy;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // The flush is needed because no reply is awaited that would push the request out.
  XSendEvent(dpy_, w, False, NoEventMask, &event);
  XFlush(dpy_);
}

}  // namespace veyra::e2e
