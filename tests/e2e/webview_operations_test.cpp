// Operations on a built web view: cookies shared by host and page, zoom,
// background colour, child web views laid out by ratio, a proxy endpoint, and
// the print dialog.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

// The 400 by 300 size is what the expectations further down are worked out from: an inner width of
// 400 before the zoom, and two halves of 200 by 300 in the split window. A test that opens several
// windows passes its own labels to tell them apart.
config::WindowConfig window_config(std::string label = "main") {
  config::WindowConfig config;
  config.label = std::move(label);
  config.width = 400;
  config.height = 300;
  return config;
}

// Reads the runtime's main-thread window table, so call it on the main thread. An unknown id or
// index throws, and so does a view of another type, since the cast is to a reference; callers get
// a usable view or an exception, not null. The index follows the order in which the web views were
// added to the window.
WebKitWebView* webkit_view(runtime::NativeRuntime& runtime, runtime::WindowId id, std::size_t index = 0) {
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(index).inner->view()).view();
}

// The colour at the centre of a snapshot of the view, as 0xRRGGBB.
void centre_colour(WebKitWebView* view, std::function<void(std::uint32_t)> done) {
  // The C callback gets a single pointer, so the function object goes to the heap and travels as
  // the user data. From here on the callback owns it.
  auto* boxed = new std::function<void(std::uint32_t)>(std::move(done));
  webkit_web_view_get_snapshot(
      view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Taking ownership back first frees the function object on each way out, also when the
        // snapshot failed.
        std::unique_ptr<std::function<void(std::uint32_t)>> callback(
            static_cast<std::function<void(std::uint32_t)>*>(data));
        // This value stays when no snapshot or no pixels are available. Masked, it reaches the
        // callback as 0xFFFFFF, so a failure still ends the wait and differs from the red the zoom
        // test expects.
        std::uint32_t pixel = 0xFFFFFFFF;
        if (cairo_surface_t* s = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          // Cairo may hold pending drawing; it has to be flushed before the pixels are read
          // directly.
          cairo_surface_flush(s);
          const int w = cairo_image_surface_get_width(s);
          const int h = cairo_image_surface_get_height(s);
          if (const unsigned char* bytes = cairo_image_surface_get_data(s); bytes != nullptr && w > 0 && h > 0) {
            // For a 400 by 300 image the pixel is in row 150 and column 200, at 150 * stride + 800
            // bytes. The stride is asked for because rows can be padded beyond width * 4. The four
            // bytes are copied into a native integer, whose top byte is masked off below.
            std::memcpy(&pixel, bytes + (h / 2) * cairo_image_surface_get_stride(s) + (w / 2) * 4, 4);
          }
          cairo_surface_destroy(s);
        }
        (*callback)(pixel & 0x00FFFFFFu);
      },
      boxed);
}

// The default label is the same as window_config's, so a window and the view that fills it are
// both called "main".
runtime::PendingWebview pending(std::string url, std::string label = "main") {
  runtime::PendingWebview p;
  p.label = std::move(label);
  p.url = std::move(url);
  return p;
}

// Compares name and value alone; domain, path and expiry are not looked at.
bool has_cookie(const std::vector<facility::Cookie>& cookies, std::string_view name, std::string_view value) {
  return std::ranges::any_of(cookies, [&](const auto& c) { return c.name == name && c.value == value; });
}

// The page sets page=1 as it loads. Once the load is finished, a worker adds host=2, reads the
// store both whole and by URL, deletes the page's cookie and reads again. Last, the page is asked
// for document.cookie, which must have shrunk to host=2.
TEST_F(ShellTest, CookiesSetByHostAndPageAreSeenByBothAndDeletedForBoth) {
  PageServer server({{"/", {"text/html", "<script>document.cookie = 'page=1; path=/';</script>"}}});
  std::optional<runtime::DetachedWindow> main;
  std::thread worker;
  std::vector<facility::Cookie> all;
  std::vector<facility::Cookie> for_url;
  std::vector<facility::Cookie> after_delete;
  std::string page_sees;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending(server.url("/"));
    // The handler reaches the window through a reference to main, which is assigned from
    // create_window further down. It therefore relies on Finished arriving after that call has
    // returned.
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      // Cookie reads wait for the main thread's answer, so they are made from a worker.
      worker = std::thread([&] {
        const auto& view = main->webview->webview.dispatcher;
        // The domain is the host the test server is reached at; with another one the page would
        // not see this cookie in document.cookie.
        EXPECT_TRUE(view.set_cookie({.name = "host", .value = "2", .domain = "127.0.0.1", .path = "/", .expires = {}}).has_value());
        // A failed read becomes an empty list, so it shows up as a missing cookie in the checks
        // after the loop instead of throwing on the worker thread.
        all = view.cookies().value_or(std::vector<facility::Cookie>{});
        for_url = view.cookies_for_url(server.url("/")).value_or(std::vector<facility::Cookie>{});
        // The cookie is deleted in the form the store returned it, with whatever domain and path
        // the store gave it, not rebuilt from its name. If it is missing, nothing is deleted and
        // the check on the first list fails.
        const auto page_cookie = std::ranges::find(all, "page", &facility::Cookie::name);
        if (page_cookie != all.end()) {
          EXPECT_TRUE(view.delete_cookie(*page_cookie).has_value());
        }
        after_delete = view.cookies().value_or(std::vector<facility::Cookie>{});
        (void)runtime->context().post(runtime::message::Task{[&] {
          // The window table and the WebKit view belong to the main thread, so the worker posts
          // this question instead of asking it directly. The answer ends the loop.
          ask_page(webkit_view(*runtime, main->id), "document.cookie", [&](std::string text) {
            page_sees = std::move(text);
            exit(0);
          });
        }});
      });
    };
    main = create_window(window_config(), std::move(p));
  });
  // The join comes before the checks, so that all the worker wrote is complete and visible to this
  // thread.
  worker.join();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(has_cookie(all, "page", "1"));
  EXPECT_TRUE(has_cookie(all, "host", "2"));
  EXPECT_TRUE(has_cookie(for_url, "page", "1"));
  EXPECT_TRUE(has_cookie(for_url, "host", "2"));
  EXPECT_FALSE(has_cookie(after_delete, "page", "1"));
  EXPECT_EQ(page_sees, "host=2");
}

// With a zoom of 2.0, a view 400 pixels wide holds 400 / 2 = 200 CSS pixels, which is what
// innerWidth reports. The page sets no background, so the red given to the view must appear at its
// centre.
TEST_F(ShellTest, ZoomScalesThePageAndTheBackgroundShowsThroughAPageWithoutOne) {
  PageServer server({{"/", {"text/html", "<html><body>no background of its own</body></html>"}}});
  std::optional<runtime::DetachedWindow> main;
  std::string width_before;
  std::string width_after;
  std::uint32_t colour = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending(server.url("/"));
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      auto* view = webkit_view(*runtime, main->id);
      // Answers come asynchronously, so each stage starts inside the answer of the one before.
      // Zooming right after asking, without waiting, could change the width meant to be read as
      // the old one.
      ask_page(view, "innerWidth", [&, view](std::string before) {
        width_before = std::move(before);
        const auto& dispatcher = main->webview->webview.dispatcher;
        ASSERT_TRUE(dispatcher.set_zoom(2.0).has_value());
        ASSERT_TRUE(dispatcher.set_background_color(config::Color{255, 0, 0, 255}).has_value());
        ask_page(view, "innerWidth", [&, view](std::string after) {
          width_after = std::move(after);
          centre_colour(view, [&](std::uint32_t c) {
            colour = c;
            exit(0);
          });
        });
      });
    };
    main = create_window(window_config(), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(width_before, "400");
  EXPECT_EQ(width_after, "200");
  EXPECT_EQ(colour, 0xFF0000u);
}

// Each child starts as half of a 400 by 300 window. When the window grows to 800 by 600, the ratio
// 200/400 gives a width of 400, 300/300 gives the full height of 600, and the right child's x goes
// from 200 to 400.
TEST_F(ShellTest, ChildWebviewsArePlacedByBoundsAndFollowTheWindowByRatio) {
  std::optional<runtime::DetachedWindow> window;
  std::optional<runtime::DetachedWebview> left;
  std::optional<runtime::DetachedWebview> right;
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      window = create_window(window_config("split"));
      auto child = [&](std::string label, double x) {
        auto p = pending("about:blank", std::move(label));
        p.webview_attributes.bounds = runtime::Rect{LogicalPosition<double>{x, 0}, LogicalSize<double>{200, 300}};
        p.webview_attributes.auto_resize = true;
        auto made = runtime->handle().create_webview(window->id, std::move(p));
        EXPECT_TRUE(made.has_value());
        return std::move(made).value();
      };
      // The order of creation matters: left gets index 0 and right index 1, and the size-allocate
      // hook below picks the right child by that index.
      left = child("left", 0);
      right = child("right", 200);
      // The end: the toolkit has laid the right child out where the ratio puts it.
      facility::gtk::connect(webkit_view(*runtime, window->id, 1), "size-allocate",
                             +[](GtkWidget* view, GdkRectangle* a, gpointer loop) {
                               // If the translation fails, -1 remains and the condition below
                               // cannot match. Allocations on the way to the final layout are
                               // passed over; the loop ends at the one with x 400 and size 400 by
                               // 600.
                               int x = -1;
                               int y = -1;
                               gtk_widget_translate_coordinates(view, gtk_widget_get_toplevel(view), 0, 0, &x, &y);
                               if (x == 400 && y == 0 && a->width == 400 && a->height == 600) {
                                 static_cast<facility::gtk::GtkEventLoop*>(loop)->exit(0);
                               }
                             },
                             &facility->loop());
      // Bounds were given in logical units and are read back in physical ones; the equal numbers
      // rely on a scale factor of 1.
      EXPECT_EQ(right->dispatcher.position().value(), (PhysicalPosition<std::int32_t>{200, 0}));
      EXPECT_EQ(right->dispatcher.size().value(), (PhysicalSize<std::uint32_t>{200, 300}));
      ASSERT_TRUE(window->dispatcher.set_size(LogicalSize<double>{800, 600}).has_value());
      return;
    }
    auto* window_event = std::get_if<re::WindowEvent>(&event);
    if (window_event == nullptr || !std::holds_alternative<runtime::window_event::Resized>(window_event->event)) return;
    // Resized events for other sizes are ignored, so the ratio is checked just for the size
    // requested above.
    if (window->dispatcher.inner_size().value() != PhysicalSize<std::uint32_t>{800, 600}) return;
    // Children are laid out once the event has been delivered.
    ASSERT_TRUE(runtime->context()
                    .post(runtime::message::Task{[&] {
                      EXPECT_EQ(left->dispatcher.position().value(), (PhysicalPosition<std::int32_t>{0, 0}));
                      EXPECT_EQ(left->dispatcher.size().value(), (PhysicalSize<std::uint32_t>{400, 600}));
                      EXPECT_EQ(right->dispatcher.position().value(), (PhysicalPosition<std::int32_t>{400, 0}));
                      EXPECT_EQ(right->dispatcher.size().value(), (PhysicalSize<std::uint32_t>{400, 600}));
                    }})
                    .has_value());
  });
  EXPECT_EQ(status, 0);
}

// The page keeps a value in a script variable, which a reload after the move to another window
// would have to set anew.
TEST_F(ShellTest, AReparentedWebviewKeepsItsPageAndShowsInItsNewWindow) {
  PageServer server({{"/", {"text/html", "<script>window.kept = 'state of the page';</script>"}}});
  std::optional<runtime::DetachedWindow> first;
  std::optional<runtime::DetachedWindow> second;
  std::string kept;
  GtkWidget* toplevel = nullptr;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending(server.url("/"));
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      auto* view = webkit_view(*runtime, first->id);
      // Finished comes after both windows have been created in the Ready branch, so second has an
      // id by now. The question follows the move, so the answer comes from the page in its new
      // window.
      ASSERT_TRUE(first->webview->webview.dispatcher.reparent(second->id).has_value());
      ask_page(view, "window.kept", [&, view](std::string text) {
        kept = std::move(text);
        toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
        exit(0);
      });
    };
    first = create_window(window_config("first"), std::move(p));
    second = create_window(window_config("second"));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kept, "state of the page");
  // The window table can still be read after the loop has ended. The stored toplevel is compared
  // as a pointer and not dereferenced.
  auto& windows = runtime->context().main_thread().windows();
  ASSERT_TRUE(windows.contains(second->id));
  EXPECT_EQ(toplevel, reinterpret_cast<GtkWidget*>(windows.at(second->id).inner->native_handle()));
}

TEST_F(ShellTest, PrintOpensANonModalDialogAndReturnsAtOnce) {
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    const auto main = create_window(window_config(), pending("about:blank"));
    // A dialog run in a nested loop would not return before it is answered.
    ASSERT_TRUE(main.webview->webview.dispatcher.print().has_value());
    GtkWidget* dialog = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // GTK hands out a list that the caller frees, while the windows in it stay GTK's. Requiring
    // visibility keeps hidden dialogs from being taken for the print dialog.
    for (GList* w = windows; w != nullptr; w = w->next) {
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(dialog)));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);  // closes it, prints nothing
    exit(0);
  });
  EXPECT_EQ(status, 0);
}

// The .test domain is reserved and is not expected to resolve, so the title can reach the page
// through the proxy alone.
TEST_F(ShellTest, APageIsFetchedThroughTheConfiguredProxy) {
  // The test server answers the absolute URL a proxy is asked for.
  PageServer proxy({{"http://veyra-proxy.test/", {"text/html", "<title>through the proxy</title>"}}});
  std::optional<runtime::DetachedWindow> main;
  std::string title;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    auto p = pending("http://veyra-proxy.test/");
    p.webview_attributes.proxy_url = proxy.url("");
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      if (e != runtime::PageLoadEvent::Finished) return;
      ask_page(webkit_view(*runtime, main->id), "document.title", [&](std::string text) {
        title = std::move(text);
        exit(0);
      });
    };
    main = create_window(window_config(), std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(title, "through the proxy");
  // A client talking to an HTTP proxy puts the absolute URL in its request, so finding it here
  // shows that the request went through the proxy.
  const auto requested = proxy.requested();
  EXPECT_NE(std::ranges::find(requested, "http://veyra-proxy.test/"), requested.end());
}

}  // namespace
}  // namespace veyra::e2e
