// Web data stores: web views on two data directories in one process see none
// of each other's data; stores named by identifiers are listed and removed.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"

#include <functional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

using StoreId = facility::DataStoreId;

// The title is set last, so a handler that hears 'set' knows that the storage entry and the cookie
// are already written. With max-age the cookie is a persistent one, not a session cookie, which
// fits the later check for a cookie file on disk.
constexpr const char* kSetPage = R"(<html><body><script>
localStorage.setItem('who', 'a');
document.cookie = 'who=a; max-age=3600';
document.title = 'set';
</script></body></html>)";

// Both values travel out through the title as one JSON array. A store without data gives read
// [null,""], because getItem answers null for a missing key while document.cookie is then an empty
// string.
constexpr const char* kReadPage = R"(<html><body><script>
document.title = 'read ' + JSON.stringify([localStorage.getItem('who'), document.cookie]);
</script></body></html>)";

runtime::PendingWebview page(const std::string& label, std::string url) {
  runtime::PendingWebview p;
  p.label = label;
  p.url = std::move(url);
  return p;
}

// The WebKit context behind the first web view of a window.
WebKitWebContext* web_context(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  // The cast is to a reference, so a view of another type throws std::bad_cast here instead of
  // yielding a null pointer.
  auto& view = dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view());
  return webkit_web_view_get_context(view.view());
}

config::WindowConfig window(const std::string& label) {
  config::WindowConfig config;
  config.label = label;
  config.width = 300;
  config.height = 200;
  return config;
}

TEST_F(ShellTest, TwoDataDirectoriesInOneProcessDoNotShareStorageOrCookies) {
  PageServer server({{"/set", {"text/html", kSetPage}}, {"/read", {"text/html", kReadPage}}});
  const auto dir_a = home / "store-a";
  const auto dir_b = home / "store-b";
  std::string seen_in_b;
  std::string seen_in_a;
  // Both paths come from one server and so share an origin. The data directory is therefore what
  // must keep the views' storage and cookies apart.
  auto open = [&](const std::string& label, const std::filesystem::path& dir, const std::string& path,
                  std::function<void(std::string_view)> titled) {
    auto p = page(label, server.url(path));
    p.webview_attributes.data_directory = dir;
    p.document_title_changed_handler = std::move(titled);
    (void)create_window(window(label), std::move(p));
  };
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    // The views open in a chain, each from the title handler of the one before, so B reads only
    // after A has written. Titles other than the expected ones are skipped, as a page may report
    // others first.
    open("a", dir_a, "/set", [&](std::string_view title) {
      if (title != "set") return;
      open("b", dir_b, "/read", [&](std::string_view title_b) {
        if (!title_b.starts_with("read ")) return;
        seen_in_b = title_b;
        // The same reading in a second view on A's directory shows what A set.
        open("a2", dir_a, "/read", [&](std::string_view title_a) {
          if (!title_a.starts_with("read ")) return;
          seen_in_a = title_a;
          exit(0);
        });
      });
    });
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen_in_b, R"(read [null,""])");
  // This also guards the check on B: had A's writes failed, B would look empty without any
  // separation.
  EXPECT_EQ(seen_in_a, R"(read ["a","who=a"])");
  EXPECT_TRUE(std::filesystem::exists(dir_a / "cookies.sqlite"));
}

TEST_F(ShellTest, DataStoresAreListedAndRemovedOnlyWhenNoWebViewUsesThem) {
  PageServer server({{"/", {"text/html", "<html><body>store</body></html>"}}});
  const StoreId one{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const StoreId two{0xab, 0xcd, 0xef, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42};
  const StoreId unknown{0xff};
  const auto stores = facility->data_directory() / "stores";
  // The folder name is the identifier's sixteen bytes in hex, grouped 4-2-2-2-6: bytes 1 to 4 give
  // 01020304, and the last two, 15 and 16, give 0f10.
  const auto folder_one = stores / "01020304-0506-0708-090a-0b0c0d0e0f10";
  const auto folder_two = stores / "abcdef00-0000-0000-0000-000000000042";

  std::vector<StoreId> listed_in_use;
  std::vector<StoreId> listed_after;
  std::optional<runtime::Error> refused_in_use;
  std::optional<runtime::Error> refused_unknown;
  bool folder_kept_while_in_use = false;
  // The outer optional tells whether the callback ran at all, the inner expected whether the
  // removal succeeded.
  std::optional<std::expected<void, runtime::Error>> removed_after;
  std::optional<runtime::DetachedWindow> window_one;
  std::optional<runtime::DetachedWindow> window_two;
  std::optional<runtime::DetachedWindow> window_two_b;
  bool same_store_shares_context = false;
  bool other_store_has_own_context = false;
  int finished = 0;
  auto handle = runtime->handle();

  // The listing is requested inside the removal's callback, so it shows the stores as they are
  // after the removal.
  auto after_close = [&] {
    (void)handle.remove_data_store(one, [&](std::expected<void, runtime::Error> r) {
      removed_after = std::move(r);
      (void)handle.fetch_data_store_identifiers([&](std::vector<StoreId> ids) {
        listed_after = std::move(ids);
        exit(0);
      });
    });
  };
  auto all_loaded = [&] {
    // The contexts are compared before any window is destroyed, since web_context needs a live
    // view in each.
    same_store_shares_context =
        web_context(*runtime, window_two->id) == web_context(*runtime, window_two_b->id);
    other_store_has_own_context = web_context(*runtime, window_one->id) != web_context(*runtime, window_two->id);
    (void)window_two_b->dispatcher.destroy();
    (void)handle.fetch_data_store_identifiers([&](std::vector<StoreId> ids) {
      listed_in_use = std::move(ids);
      (void)handle.remove_data_store(one, [&](std::expected<void, runtime::Error> r) {
        if (!r) refused_in_use = r.error();
        // Looked at inside the callback, because the later removal, once window one is gone,
        // deletes this folder.
        folder_kept_while_in_use = std::filesystem::is_directory(folder_one);
        (void)handle.remove_data_store(unknown, [&](std::expected<void, runtime::Error> u) {
          if (!u) refused_unknown = u.error();
          (void)window_one->dispatcher.destroy();
        });
      });
    });
  };
  auto open = [&](const std::string& label, const StoreId& id) {
    auto p = page(label, server.url("/"));
    p.webview_attributes.data_store_identifier = id;
    p.on_page_load_handler = [&](const url::Url&, runtime::PageLoadEvent e) {
      // One counter serves all three windows. Other load events leave it alone, since the
      // increment is evaluated only for Finished, and the test for exactly 3 starts all_loaded
      // once, when every window has loaded.
      if (e == runtime::PageLoadEvent::Finished && ++finished == 3) all_loaded();
    };
    return create_window(window(label), std::move(p));
  };
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      window_one = open("one", one);
      window_two = open("two", two);
      window_two_b = open("two-b", two);  // the same store: one context for both
      return;
    }
    const auto* w = std::get_if<re::WindowEvent>(&event);
    // The label matters: all_loaded destroys two-b first, and its Destroyed event arrives here
    // too. Without the check, after_close would run while window one still uses its store.
    if (w != nullptr && w->label == "one" && std::holds_alternative<runtime::window_event::Destroyed>(w->event)) {
      // The window's web view is released once the event has been delivered.
      (void)facility->loop().post(after_close);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(same_store_shares_context);
  EXPECT_TRUE(other_store_has_own_context);
  // Vector equality checks order and count as well: store one comes first, and store two appears
  // once although two windows were opened on it.
  EXPECT_EQ(listed_in_use, (std::vector<StoreId>{one, two}));
  // An empty value means that the removal succeeded or its callback never ran. The assertion stops
  // the test before the next line dereferences it.
  ASSERT_TRUE(refused_in_use.has_value());
  EXPECT_EQ(refused_in_use->kind(), runtime::ErrorKind::FailedToRemoveDataStore);
  EXPECT_TRUE(folder_kept_while_in_use);
  ASSERT_TRUE(refused_unknown.has_value());
  EXPECT_EQ(refused_unknown->kind(), runtime::ErrorKind::FailedToRemoveDataStore);
  ASSERT_TRUE(removed_after.has_value());
  EXPECT_TRUE(removed_after->has_value());
  EXPECT_FALSE(std::filesystem::exists(folder_one));
  EXPECT_TRUE(std::filesystem::is_directory(folder_two));
  EXPECT_EQ(listed_after, std::vector<StoreId>{two});
}

}  // namespace
}  // namespace veyra::e2e
