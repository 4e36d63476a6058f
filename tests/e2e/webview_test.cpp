// The web view that fills the window: pages served by the test on 127.0.0.1.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <cstring>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

config::WindowConfig window_config() {
  config::WindowConfig config;
  config.label = "main";
  config.width = 400;
  config.height = 300;
  return config;
}

runtime::PendingWebview pending(std::string url) {
  runtime::PendingWebview p;
  p.label = "main";
  p.url = std::move(url);
  return p;
}

// The WebKit view behind the first web view of a window.
WebKitWebView* webkit_view(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  // An unknown window, or one without a web view, makes the lookup throw. The table is the main
  // thread's, so the tests call this from callbacks of the loop.
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view()).view();
}

// Whether the centre of a snapshot is pure red.
bool centre_is_red(cairo_surface_t* surface) {
  // Pending drawing must reach the image before its bytes are read.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // A surface without pixels counts as not red, which also keeps the offset below inside the
  // image.
  if (data == nullptr || w == 0 || h == 0) return false;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, data + (h / 2) * stride + (w / 2) * 4, 4);  // ARGB32, native endian
  // The alpha byte is masked off: an opaque red pixel 0xFFFF0000 becomes 0x00FF0000 and matches,
  // while any trace of green or blue makes it differ.
  return (pixel & 0x00FFFFFFu) == 0x00FF0000u;
}

// Travels through WebKit's single user-data pointer and is freed by the callback. The flag is
// borrowed from the test body and must outlive the loop; the function runs whether or not a
// snapshot came back.
struct Snapshot {
  bool* red;
  std::function<void()> taken;
};

// The red background proves that the document was drawn, and the title proves that the separate
// script file was fetched and run. The server's request list then confirms both fetches.
TEST_F(ShellTest, PageAndItsSubResourceAreLoadedAndThePageIsVisible) {
  PageServer server({
      {"/", {"text/html", "<html><body style='margin:0;background:#ff0000'><script src='/app.js'></script>"
                          "</body></html>"}},
      {"/app.js", {"text/javascript", "document.title = 'app script ran';"}},
  });
  std::optional<runtime::DetachedWindow> main;
  std::vector<std::string> titles;
  bool red = false;
  // The title may reach the host after the load has finished: wait for both.
  bool snapshot_taken = false;
  bool titled = false;
  // Both handlers call this; the one that finishes second ends the loop.
  const auto exit_when_both = [&] {
    if (snapshot_taken && titled) exit(0);
  };
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending(server.url("/"));
    p.document_title_changed_handler = [&](std::string_view title) {
      titles.emplace_back(title);
      // Once seen, the title counts for good, so a later title change does not undo it.
      titled = titled || title == "app script ran";
      exit_when_both();
    };
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      // A snapshot of what the view shows, taken by WebKit.
      webkit_web_view_get_snapshot(
          webkit_view(*runtime, main->id), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
          +[](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Snapshot> self(static_cast<Snapshot*>(data));
            // On failure the red flag stays false but the callback below still runs, so the loop
            // ends and the failure is reported by the check on the colour.
            if (cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
              *self->red = centre_is_red(surface);
              cairo_surface_destroy(surface);
            }
            self->taken();
          },
          new Snapshot{&red, [&] {
                         snapshot_taken = true;
                         exit_when_both();
                       }});
    };
    main = create_window(window_config(), std::move(p));
  });
  EXPECT_EQ(status, 0);
  const auto requested = server.requested();
  EXPECT_NE(std::ranges::find(requested, "/"), requested.end());
  EXPECT_NE(std::ranges::find(requested, "/app.js"), requested.end());
  EXPECT_NE(std::ranges::find(titles, "app script ran"), titles.end());
  EXPECT_TRUE(red) << "the snapshot of the page is not the page's colour";
}

// Carries the place for the answer and the loop to end through the user-data pointer. Both are
// borrowed; the callback frees just this struct.
struct TitleQuery {
  std::string* title;
  facility::gtk::GtkEventLoop* loop;
};

// The first script creates an array and the second appends to it. Joined, ['first', 'second']
// reads "first then second"; a lost script or a swapped order gives another text or no result at
// all.
TEST_F(ShellTest, ScriptsEvaluatedBeforeTheFirstCommitRunInTheLoadedPageInOrder) {
  PageServer server({{"/", {"text/html", "<html><body>plain page</body></html>"}}});
  std::optional<runtime::DetachedWindow> main;
  std::string final_title;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending(server.url("/"));
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      // Asked of the page itself, after everything evaluated before.
      webkit_web_view_evaluate_javascript(
          webkit_view(*runtime, main->id), "window.order.join(' then ')", -1, nullptr, nullptr, nullptr,
          +[](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<TitleQuery> query(static_cast<TitleQuery*>(data));
            // If the script throws, for example because window.order does not exist, there is no
            // value. The title then stays empty, yet the loop is ended below, so the test fails
            // instead of hanging.
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
              // The text and the value both belong to the caller, so the text is copied into the
              // string and then each is released.
              gchar* text = jsc_value_to_string(value);
              *query->title = text;
              g_free(text);
              g_object_unref(value);
            }
            query->loop->exit(0);
          },
          new TitleQuery{&final_title, &facility->loop()});
    };
    main = create_window(window_config(), std::move(p));
    // Still inside the Ready callback, before control returns to the event loop, so the scripts
    // are handed over while the load has yet to be committed.
    const auto& webview = main->webview->webview.dispatcher;
    // Window state, not the DOM: at the commit the parser may not have made <head> yet.
    ASSERT_TRUE(webview.eval_script("window.order = ['first'];").has_value());
    ASSERT_TRUE(webview.eval_script("window.order.push('second');").has_value());
  });
  EXPECT_EQ(status, 0);
  // Run in about:blank instead, the title would be gone with the new document.
  EXPECT_EQ(final_title, "first then second");
}

}  // namespace
}  // namespace veyra::e2e
