// Navigation decisions, pages that open windows, and the end of the web
// content process, through the runtime on the real facility.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

config::WindowConfig window_config(std::string label) {
  config::WindowConfig config;
  config.label = std::move(label);
  config.width = 400;
  config.height = 300;
  return config;
}

runtime::PendingWebview pending(std::string label, std::string url) {
  runtime::PendingWebview p;
  p.label = std::move(label);
  p.url = std::move(url);
  return p;
}

// Goes from the runtime's window table through the window's first web view to the GTK object
// behind it. The cast is to a reference, so a view of another type throws std::bad_cast instead of
// giving a null pointer to check.
facility::gtk::GtkNativeWebview& native_view(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view());
}

// WebKit gives a null URI while a view has no address, and building a std::string from null is
// undefined, so that case becomes an empty string.
std::string view_uri(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  const char* uri = webkit_web_view_get_uri(native_view(runtime, id).view());
  return uri != nullptr ? uri : "";
}

// The application's toplevel windows (not GTK's menus and tooltips).
std::vector<GtkWindow*> toplevels() {
  // GTK hands over the list but not the windows in it: the list is freed here, and the returned
  // pointers hold no reference, so they are good only while their windows exist.
  std::vector<GtkWindow*> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w != nullptr; w = w->next) {
    if (gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_TOPLEVEL) out.push_back(GTK_WINDOW(w->data));
  }
  g_list_free(all);
  return out;
}

// The handler is asked about four addresses and refuses two, one in a frame and one in the main
// page. The page's load event starts the move to /refused, and the posted task then starts the
// move to /allowed, whose finished load ends the run. Comparing what was asked with what the
// server saw shows that a refusal comes before any request.
TEST_F(ShellTest, RefusedNavigationsLeaveThePageWhereItWasInEveryFrame) {
  PageServer server({
      {"/", {"text/html",
             "<iframe src='/frame-refused'></iframe>"
             "<script>addEventListener('load', () => { location.href = '/refused'; });</script>"}},
      {"/frame-refused", {"text/html", "frame"}},
      {"/refused", {"text/html", "refused"}},
      {"/allowed", {"text/html", "allowed"}},
  });
  // These locals live outside the callback because the handlers capture them by reference and run
  // long after the Ready callback has returned.
  std::optional<runtime::DetachedWindow> main;
  std::vector<std::string> asked;
  std::string uri_after_refusal;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("main", server.url("/"));
    p.navigation_handler = [&](const runtime::NavigationRequest& request) {
      const std::string path(request.url.pathname());
      asked.push_back(path);
      if (path == "/refused") {
        // Once the refusal is through, see where the page is and go on.
        (void)facility->loop().post([&] {
          // The refusal takes effect only when the handler returns, so this runs as a posted task
          // and not inside the handler. `main` is set by then: /refused is asked for by a page
          // that create_window had to open first.
          uri_after_refusal = view_uri(*runtime, main->id);
          (void)main->webview->webview.dispatcher.eval_script("location.href = '/allowed';");
        });
      }
      return path != "/refused" && path != "/frame-refused";
    };
    p.on_page_load_handler = [&](const url::Url& url, runtime::PageLoadEvent e) {
      if (e == runtime::PageLoadEvent::Finished && url.pathname() == "/allowed") exit(0);
    };
    main = create_window(window_config("main"), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"/", "/frame-refused", "/refused", "/allowed"}));
  EXPECT_EQ(uri_after_refusal, server.url("/"));
  // Neither refused path appears here although both are in `asked`, so the answer false kept them
  // from being fetched at all.
  EXPECT_EQ(server.requested(), (std::vector<std::string>{"/", "/allowed"}));
}

// The opener asks for a window as soon as it has loaded and tells what it got;
// the opened page tells the opener once it has loaded.
std::map<std::string, Page> opener_pages() {
  return {
      {"/", {"text/html",
             "<script>addEventListener('load', () => {"
             "  window.opened = window.open('/popup', '', 'width=320,height=240,left=40,top=30');"
             "  document.title = window.opened === null ? 'no window' : 'window';"
             "});</script>"}},
      {"/popup", {"text/html",
                  "<script>addEventListener('load', () => {"
                  "  if (window.opener) window.opener.document.title = 'opened page loaded';"
                  "});</script>"}},
  };
}

// With no handler set, window.open must return null, which the opener page reports as the title
// "no window". The test checks that answer from three sides: the title, the number of toplevel
// windows and the server's record.
TEST_F(ShellTest, WithoutANewWindowHandlerAPageOpensNothing) {
  PageServer server(opener_pages());
  std::vector<std::string> titles;
  std::size_t windows = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("main", server.url("/"));
    p.document_title_changed_handler = [&](std::string_view title) {
      titles.emplace_back(title);
      // Titles other than the opener's two verdicts are recorded but do not end the run.
      if (title != "no window" && title != "window") return;
      // Counted before exit is asked for, while the application's windows are still up.
      windows = toplevels().size();
      exit(0);
    };
    (void)create_window(window_config("main"), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(titles.back(), "no window");
  EXPECT_EQ(windows, 1u);
  const auto requested = server.requested();
  EXPECT_EQ(std::ranges::find(requested, "/popup"), requested.end());
}

// State for the "destroy" callback below. That callback is a plain function pointer and cannot
// capture, so it gets the flag and the loop through its data pointer. The object must outlive the
// signal connection, which is why it is a local of the test and not of a handler.
struct Closed {
  bool closed;
  facility::gtk::GtkEventLoop* loop;
};

// Events chain here: the opener calls window.open, the handler allows it, the opened page sets the
// opener's title, the window is measured, and a script closes it. The run ends with 0 from the
// window's "destroy" signal, so a window that stayed open would not end it.
TEST_F(ShellTest, AnAllowedNewWindowHasTheSizeAndPlaceThePageAskedForAndClosesWithItsPage) {
  PageServer server(opener_pages());
  std::optional<runtime::DetachedWindow> main;
  std::vector<std::string> asked;
  std::vector<std::string> titles;
  GtkWindow* opened = nullptr;
  Closed closing{false, &facility->loop()};
  int width = 0;
  int height = 0;
  // The start values differ from the expected 40 and 30, so a position that was never read cannot
  // pass.
  int x = -1;
  int y = -1;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("main", server.url("/"));
    p.new_window_handler = [&](const url::Url& url, const facility::NewWindowFeatures&) {
      asked.emplace_back(url.href());
      return runtime::NewWindowResponse(runtime::new_window_response::Allow{});
    };
    p.document_title_changed_handler = [&](std::string_view title) {
      titles.emplace_back(title);
      // The opener's own title "window" comes through here too. Waiting for the opened page's
      // title means its window exists and its page has loaded before anything is measured.
      if (title != "opened page loaded") return;
      auto* ours = reinterpret_cast<GtkWindow*>(
          runtime->context().main_thread().windows().at(main->id).inner->native_handle());
      // The runtime's window is known by its native handle, so the other toplevel must be the one
      // made for the opened page.
      for (auto* w : toplevels()) {
        if (w == ours) continue;
        opened = w;
        gtk_window_get_size(w, &width, &height);
        gtk_window_get_position(w, &x, &y);
      }
      if (opened == nullptr) {
        // Ends the run with a status the test rejects, since without a window no "destroy" signal
        // would ever come to end it.
        exit(1);
        return;
      }
      // The opener closes the page: its window goes.
      facility::gtk::connect(opened, "destroy", +[](GtkWidget*, gpointer data) {
        auto& c = *static_cast<Closed*>(data);
        c.closed = true;
        c.loop->exit(0);
      }, &closing);
      (void)main->webview->webview.dispatcher.eval_script("window.opened.close();");
    };
    main = create_window(window_config("main"), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked, std::vector<std::string>{server.url("/popup")});
  EXPECT_NE(std::ranges::find(titles, "window"), titles.end());
  // The window has been destroyed by now, so the pointer is only compared with null and must not
  // be dereferenced.
  EXPECT_NE(opened, nullptr) << "no window of its own for the opened page";
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_TRUE(closing.closed);
}

// The handler answers with a window it creates on the spot. The runtime's web view object must
// stay the same while the WebKit view inside it is exchanged for one showing the new page, with
// the custom scheme still working there.
TEST_F(ShellTest, ANewPageAnsweredWithAWindowOfTheApplicationIsShownInThatWindowsWebView) {
  // The opened page also reaches the custom scheme of the web view it is shown in.
  auto pages = opener_pages();
  pages["/popup"].body =
      "<script>addEventListener('load', () => {"
      "  fetch('second://localhost/hello').then(r => r.text())"
      "    .then(t => { opener.document.title = 'opened page loaded, ' + t; })"
      "    .catch(e => { opener.document.title = 'opened page loaded, ' + e; });"
      "});</script>";
  PageServer server(pages);
  std::vector<std::string> scheme_labels;
  std::optional<runtime::DetachedWindow> main;
  std::optional<runtime::DetachedWindow> second;
  facility::gtk::GtkNativeWebview* second_view = nullptr;
  WebKitWebView* second_before = nullptr;
  bool opener_told = false;
  bool second_loaded = false;
  std::vector<std::string> titles;
  // The opener's title and the second window's finished load are separate signals with no fixed
  // order, so both call this and whichever comes last ends the run.
  auto done = [&] {
    if (opener_told && second_loaded) exit(0);
  };
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("main", server.url("/"));
    p.new_window_handler = [&](const url::Url&, const facility::NewWindowFeatures&) {
      auto s = pending("second", "about:blank");
      // A store of its own: the scheme is not registered where the opener lives.
      s.webview_attributes.data_directory = home / "second-store";
      s.register_uri_scheme_protocol(
          "second", [&](std::string_view label, facility::HttpRequest, runtime::UriSchemeResponder responder) {
            scheme_labels.emplace_back(label);
            facility::HttpResponse response;
            response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "*"}};
            response.body = {'h', 'i'};
            std::move(responder).respond(std::move(response));
          });
      s.on_page_load_handler = [&](const url::Url& url, runtime::PageLoadEvent e) {
        // The window starts on about:blank, whose load must not count as the popup's.
        if (e != runtime::PageLoadEvent::Finished || url.pathname() != "/popup") return;
        second_loaded = true;
        done();
      };
      second = create_window(window_config("second"), std::move(s));
      second_view = &native_view(*runtime, second->id);
      // Noted before the answer is returned, so that the exchange of the WebKit view can be seen
      // afterwards.
      second_before = second_view->view();
      return runtime::NewWindowResponse(runtime::new_window_response::Create{second->id});
    };
    p.document_title_changed_handler = [&](std::string_view title) {
      titles.emplace_back(title);
      if (!title.starts_with("opened page loaded")) return;
      opener_told = true;
      done();
    };
    main = create_window(window_config("main"), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(std::ranges::find(titles, "window"), titles.end());
  ASSERT_TRUE(second.has_value());
  // The same web view of ours, now on a WebKit view that shows the new page.
  EXPECT_EQ(&native_view(*runtime, second->id), second_view);
  EXPECT_NE(second_view->view(), second_before);
  EXPECT_EQ(view_uri(*runtime, second->id), server.url("/popup"));
  EXPECT_EQ(titles.back(), "opened page loaded, hi");
  EXPECT_EQ(scheme_labels, std::vector<std::string>{"second"});
  auto* window = reinterpret_cast<GtkWidget*>(
      runtime->context().main_thread().windows().at(second->id).inner->native_handle());
  EXPECT_EQ(gtk_widget_get_toplevel(GTK_WIDGET(second_view->view())), window);
  // The opener's window and the second one: no third window was made for the page.
  EXPECT_EQ(toplevels().size(), 2u);
}

// The web content processes this process started.
std::vector<pid_t> web_processes() {
  std::vector<pid_t> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are not processes have no stat file to read, and a process may end
    // during the walk; both are skipped.
    if (!std::getline(stat, line)) continue;
    // The line reads like "812 (name) S 640 ...", and the name may itself hold spaces or
    // parentheses. Taking the first "(" and the last ")" keeps "(a) b)" whole as "a) b", and the
    // state and parent id are parsed after it.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const auto name = line.substr(open + 1, close - open - 1);
    int ppid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
    // Linux cuts this name to 15 characters, hence the missing last "s". The parent check comes
    // before std::stoi, which would throw on the name "self": that entry is this process, never
    // its own child.
    if (ppid == getpid() && name.starts_with("WebKitWebProces")) out.push_back(std::stoi(entry.path().filename()));
  }
  return out;
}

TEST_F(ShellTest, AKilledWebContentProcessIsReplacedAndThePageLoadedAgain) {
  PageServer server({{"/", {"text/html", "<p>page</p>"}}});
  int finished = 0;
  std::size_t killed = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("main", server.url("/"));
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      // The first finished load kills the processes and the second, which can only come from the
      // reload, ends the run.
      if (++finished == 2) {
        exit(0);
        return;
      }
      const auto pids = web_processes();
      killed = pids.size();
      for (const pid_t pid : pids) ::kill(pid, SIGKILL);
    };
    (void)create_window(window_config("main"), std::move(p));
  });
  EXPECT_EQ(status, 0);
  // Guards against a search that found nothing to kill, which would leave the replacement
  // untested.
  EXPECT_GE(killed, 1u);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(server.requested(), (std::vector<std::string>{"/", "/"}));
}

}  // namespace
}  // namespace veyra::e2e
