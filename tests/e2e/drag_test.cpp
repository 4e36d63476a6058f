// Files dragged onto the web view from another window of the test process,
// which offers them as text/uri-list; the pointer is driven through XTest.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "x_pointer.hpp"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;
namespace dd = runtime::drag_drop;

// The page keeps state of its own that a replaced page would lose, and tells
// (by its title) whether it saw a drop itself.
constexpr const char* kPage = R"(<html><body style='margin:0'><script>
window.pageState = 'kept';
addEventListener('dragover', e => e.preventDefault());
addEventListener('drop', e => { e.preventDefault(); document.title = 'page got the drop'; });
</script></body></html>)";

// A small window of the test, away from the web view, that starts a drag of
// one file URI when the pointer presses on it and moves.
class FileSource {
 public:
  static constexpr int kX = 600;
  static constexpr int kY = 100;
  static constexpr int kSize = 80;

  explicit FileSource(std::string uri) : uri_(std::move(uri)) {
    window_ = gtk_window_new(GTK_WINDOW_POPUP);  // placed exactly, no window manager needed
    gtk_window_move(GTK_WINDOW(window_), kX, kY);
    gtk_window_set_default_size(GTK_WINDOW(window_), kSize, kSize);
    auto* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window_), box);
    const GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    facility::gtk::connect(box, "drag-data-get", &on_data_get, this);
    facility::gtk::connect(box, "drag-begin", &on_begin, this);
    facility::gtk::connect(box, "drag-end", &on_end_signal, this);
    facility::gtk::connect(window_, "map-event", &on_map, this);
  }
  ~FileSource() { gtk_widget_destroy(window_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Shows the window, presses on it and pulls until the drag has begun.
  void start(std::function<void()> began) {
    began_ = std::move(began);
    gtk_widget_show_all(window_);
  }
  void on_end(std::function<void()> ended) { ended_ = std::move(ended); }
  // Back over the source window, which takes no drops.
  void move_home() { pointer.move_to(kX + kSize / 2, kY + kSize / 2); }

  XPointer pointer;

 private:
  void press_and_pull() {
    move_home();
    pointer.press();
    pointer.move_to(kX + kSize / 2 - 30, kY + kSize / 2 + 10);  // past the drag threshold
  }

  static void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self) {
    const gchar* uris[] = {static_cast<FileSource*>(self)->uri_.c_str(), nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
  }
  static void on_begin(GtkWidget*, GdkDragContext*, gpointer self) {
    if (auto& began = static_cast<FileSource*>(self)->began_) began();
  }
  static void on_end_signal(GtkWidget*, GdkDragContext*, gpointer self) {
    if (auto& ended = static_cast<FileSource*>(self)->ended_) ended();
  }
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<FileSource*>(self)->press_and_pull();
    return FALSE;
  }

  std::string uri_;
  GtkWidget* window_;
  std::function<void()> began_;
  std::function<void()> ended_;
};

// The root coordinates of a point of the web view.
std::pair<int, int> on_screen(WebKitWebView* view, int x, int y) {
  auto* widget = GTK_WIDGET(view);
  auto* toplevel = gtk_widget_get_toplevel(widget);
  int ox = 0;
  int oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &ox, &oy);
  int wx = 0;
  int wy = 0;
  gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &wx, &wy);
  return {ox + wx + x, oy + wy + y};
}

// What the host saw, one word per event, with the position and paths.
std::string describe(const runtime::DragDropEvent& event) {
  auto at = [](const PhysicalPosition<double>& p) {
    return " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  };
  auto files = [](const std::vector<std::filesystem::path>& paths) {
    std::string out;
    for (const auto& p : paths) out += " [" + p.string() + "]";
    return out;
  };
  return std::visit(
      [&](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, dd::Enter>) return "Enter" + at(e.position) + files(e.paths);
        if constexpr (std::is_same_v<E, dd::Over>) return "Over" + at(e.position);
        if constexpr (std::is_same_v<E, dd::Drop>) return "Drop" + at(e.position) + files(e.paths);
        return "Leave";
      },
      event);
}

class DragTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    file = home / "dropped file #1.txt";  // a space and a '#': the URI is escaped
    std::ofstream(file) << "dropped";
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    source = std::make_unique<FileSource>(uri);
    g_free(uri);
  }
  void TearDown() override {
    source.reset();
    // The window's handle holds the runtime, which must go before the facility.
    main.reset();
    ShellTest::TearDown();
  }

  // Creates the window "main" with its web view on the page, and calls
  // `loaded` once the page has finished loading.
  void open_page(const PageServer& server, std::function<void()> loaded) {
    config::WindowConfig config;
    config.label = "main";
    config.x = 0;
    config.y = 0;
    config.width = 400;
    config.height = 300;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = server.url("/");
    p.navigation_handler = [this](const runtime::NavigationRequest& request) {
      navigations.emplace_back(request.url.href());
      return request.url.href().starts_with("http://127.0.0.1:");  // nothing leaves the machine
    };
    p.on_page_load_handler = [this, loaded = std::move(loaded), done = false](const url::Url&,
                                                                              runtime::PageLoadEvent e) mutable {
      loads.push_back(e == runtime::PageLoadEvent::Started ? "Started" : "Finished");
      if (e == runtime::PageLoadEvent::Finished && !done) {
        done = true;
        loaded();
      }
    };
    p.document_title_changed_handler = [this](std::string_view title) {
      titles.emplace_back(title);
      if (on_title) on_title(title);
    };
    main = create_window(config, std::move(p));
  }

  WebKitWebView* view() {
    auto& wrapper = runtime->context().main_thread().windows().at(main->id);
    return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view()).view();
  }

  std::filesystem::path file;
  std::unique_ptr<FileSource> source;
  std::optional<runtime::DetachedWindow> main;
  std::vector<std::string> navigations;
  std::vector<std::string> loads;
  std::vector<std::string> titles;
  std::function<void(std::string_view)> on_title;
  std::vector<std::string> drags;  // as the host saw them
};

TEST_F(DragTest, DroppedFileReachesTheHostAsEnterOverDropAndThePageStays) {
  PageServer server({{"/", {"text/html", kPage}}});
  std::string page_after;
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      open_page(server, [&] {
        // After the drag, a round trip to the page: a late Leave or a navigation would have shown by then.
        source->on_end([&] {
          ask_page(view(), "JSON.stringify([location.pathname, window.pageState])", [&](std::string text) {
            page_after = std::move(text);
            exit(0);
          });
        });
        source->start([&] {
          auto [x, y] = on_screen(view(), 100, 80);
          source->pointer.move_to(x, y);
        });
      });
      return;
    }
    const auto* window = std::get_if<re::WindowEvent>(&event);
    const auto* drag = window != nullptr ? std::get_if<runtime::window_event::DragDrop>(&window->event) : nullptr;
    if (drag == nullptr) return;
    drags.push_back(describe(drag->event));
    if (std::holds_alternative<dd::Enter>(drag->event)) {
      auto [x, y] = on_screen(view(), 120, 90);
      source->pointer.move_to(x, y);
    } else if (std::holds_alternative<dd::Over>(drag->event)) {
      source->pointer.release();
    }
  });
  EXPECT_EQ(status, 0);
  const std::string path = " [" + file.string() + "]";
  EXPECT_EQ(drags, (std::vector<std::string>{"Enter 100,80" + path, "Over 120,90", "Drop 120,90" + path}));
  EXPECT_EQ(page_after, R"(["/","kept"])");
  EXPECT_EQ(navigations, std::vector<std::string>{server.url("/")});
  EXPECT_EQ(loads, (std::vector<std::string>{"Started", "Finished"}));
  EXPECT_TRUE(std::ranges::find(titles, "page got the drop") == titles.end()) << "the page handled the drop itself";
}

TEST_F(DragTest, FileDraggedAcrossTheViewAndAwayGivesLeaveAndNoDrop) {
  PageServer server({{"/", {"text/html", kPage}}});
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      open_page(server, [&] {
        source->on_end([&] { exit(0); });
        source->start([&] {
          auto [x, y] = on_screen(view(), 50, 60);
          source->pointer.move_to(x, y);
        });
      });
      return;
    }
    const auto* window = std::get_if<re::WindowEvent>(&event);
    const auto* drag = window != nullptr ? std::get_if<runtime::window_event::DragDrop>(&window->event) : nullptr;
    if (drag == nullptr) return;
    drags.push_back(describe(drag->event));
    if (std::holds_alternative<dd::Enter>(drag->event)) {
      source->move_home();
    } else if (std::holds_alternative<dd::Leave>(drag->event)) {
      source->pointer.release();  // over the source window: the drag ends without a drop
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(drags, (std::vector<std::string>{"Enter 50,60 [" + file.string() + "]", "Leave"}));
}

// The page reports each drag event in its title.
constexpr const char* kLinkPage = R"(<html><body style='margin:0'><script>
addEventListener('dragenter', e => { e.preventDefault(); document.title = 'enter'; });
addEventListener('dragover', e => { e.preventDefault(); document.title = 'over ' + e.clientX + ',' + e.clientY; });
</script></body></html>)";

// What WebKit makes of the release (a dropped link navigates, through the
// navigation handler) is its own affair; the test asks that the page has the drag.
TEST_F(DragTest, DraggedLinkWithoutFilesIsLeftToThePage) {
  PageServer server({{"/", {"text/html", kLinkPage}}});
  source = std::make_unique<FileSource>("https://example.com/linked");
  int step = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      open_page(server, [&] {
        source->on_end([&] { ask_page(view(), "0", [&](std::string) { exit(0); }); });
        source->start([&] {
          auto [x, y] = on_screen(view(), 100, 80);
          source->pointer.move_to(x, y);
        });
      });
      on_title = [&](std::string_view title) {
        if (title == "enter" && step == 0) {
          step = 1;
          auto [x, y] = on_screen(view(), 130, 90);
          source->pointer.move_to(x, y);
        } else if (title == "over 130,90" && step == 1) {
          step = 2;
          source->pointer.release();
        }
      };
      return;
    }
    const auto* window = std::get_if<re::WindowEvent>(&event);
    const auto* drag = window != nullptr ? std::get_if<runtime::window_event::DragDrop>(&window->event) : nullptr;
    if (drag != nullptr) drags.push_back(describe(drag->event));
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(drags.empty()) << drags.front();
  EXPECT_EQ(step, 2) << "the page did not follow the drag: " << testing::PrintToString(titles);
}

}  // namespace
}  // namespace veyra::e2e
