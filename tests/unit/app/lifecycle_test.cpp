/*
 * Drives an application on the in-memory facility from its first Ready to its exit, and checks
 * events, windows and registries on the way. LifecycleTest records events by name as run_return
 * delivers them, then calls on_event, so that a test can look at the state at that very moment.
 * Work for the loop is posted before a run. Tests that need the application alive afterwards set
 * return_when_idle, get kIdle back in place of an exit code, and may run the loop again.
 */
#include "app_fixture.hpp"
#include "veyra/runtime/main_thread_context.hpp"

namespace veyra {
namespace {

using testing::AppTest;

// Turns an event into short text so that whole sequences can be compared as lists. An exit request
// with code 3 becomes "ExitRequested(3)", one without a code has no brackets, and a window event
// carries its label in front, as in "main:Destroyed".
std::string name_of(const RunEvent& event) {
  struct Namer {
    std::string operator()(const app_event::Exit&) const { return "Exit"; }
    std::string operator()(const app_event::ExitRequested& e) const {
      return e.code ? "ExitRequested(" + std::to_string(*e.code) + ")" : "ExitRequested";
    }
    std::string operator()(const app_event::WindowEvent& e) const {
      if (std::holds_alternative<runtime::window_event::CloseRequested>(e.event)) return e.label + ":CloseRequested";
      if (std::holds_alternative<runtime::window_event::Destroyed>(e.event)) return e.label + ":Destroyed";
      return "";  // focus, size and the like may come between; they are not recorded
    }
    std::string operator()(const app_event::WebviewEvent&) const { return "WebviewEvent"; }
    std::string operator()(const app_event::Ready&) const { return "Ready"; }
    std::string operator()(const app_event::Resumed&) const { return "Resumed"; }
    std::string operator()(const app_event::MainEventsCleared&) const { return "MainEventsCleared"; }
    std::string operator()(const app_event::Opened&) const { return "Opened"; }
    std::string operator()(const app_event::Reopen&) const { return "Reopen"; }
    std::string operator()(const app_event::MenuEvent&) const { return "MenuEvent"; }
  };
  // Namer has no catch-all, so an event type it does not accept stops this from compiling until it
  // is given a name.
  return std::visit(Namer{}, event);
}

class LifecycleTest : public AppTest {
 protected:
  std::vector<std::string> events;
  // Does nothing by default, so run can call it unconditionally. A test replaces it before it
  // calls run.
  std::function<void(const RunEvent&)> on_event = [](const RunEvent&) {};

  int run() {
    return app->run_return([this](const AppHandle&, RunEvent& event) {
      // Events with an empty name and MainEventsCleared stay out of the list, but on_event still
      // gets them.
      if (auto name = name_of(event); !name.empty() && name != "MainEventsCleared") events.push_back(name);
      on_event(event);
    });
  }

  // main thread, once set-up has run. The user presses the close button of
  // the configured window `label`.
  void press_close_button(const std::string& label) {
    // The facility knows windows by native id, so the label is first looked up among the runtime's
    // windows. Entries whose inner is empty are passed over. A label that is not found fails the
    // test but does not end it.
    for (auto& [id, wrapper] : handle().runtime().context().main_thread().windows()) {
      if (wrapper.label == label && wrapper.inner) {
        facility.press_close_button(wrapper.inner->id());
        return;
      }
    }
    ADD_FAILURE() << "no open window " << label;
  }

  static config::WindowConfig window_config(std::string label) {
    config::WindowConfig window;
    window.label = std::move(label);
    window.url = config::WebviewUrl::from_text("https://app.example/");
    return window;
  }

  void post(std::move_only_function<void()> task) {
    // A fatal assertion in a helper ends only the helper: if posting fails, the test is marked as
    // failed and still goes on to its next line.
    ASSERT_TRUE(handle().runtime().context().post(runtime::message::Task{std::move(task)}));
  }
};

TEST_F(LifecycleTest, SetupRunsOnTheFirstReadyOnly) {
  int setups = 0;
  Builder builder("macos");
  builder.setup([&](App&) -> std::expected<void, Error> {
    ++setups;
    return {};
  });
  build(std::move(builder));
  // The build alone does not run the hook; it waits for the loop to deliver Ready.
  EXPECT_FALSE(app->ran_setup());
  facility.loop().set_return_when_idle(true);
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_TRUE(app->ran_setup());
  // An empty task gives the second run something to do, and the hook must not run again with it.
  post([] {});
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(events.front(), "Ready");
}

TEST_F(LifecycleTest, AConfigurationWhoseWindowsAreNotCreatedStartsWithNoWindowAndKeepsRunning) {
  config::WindowConfig hidden;
  hidden.create = false;
  build(Builder("macos"), testing::test_context({hidden}));
  facility.loop().set_return_when_idle(true);
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_TRUE(app->ran_setup());
  EXPECT_TRUE(manager().windows().empty());
  // Starting with no window is not the same as closing the last one: no exit follows, and the loop
  // can go on.
  EXPECT_FALSE(facility.loop().ended());
}

TEST_F(LifecycleTest, SetupCreatesTheConfiguredWindowsWithTheirWebViews) {
  auto hidden = window_config("hidden");
  hidden.create = false;
  build(Builder("macos"), testing::test_context({window_config("main"), hidden}));
  facility.loop().set_return_when_idle(true);
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  auto window = manager().get_window("main");
  auto webview = manager().get_webview("main");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(webview.has_value());
  EXPECT_FALSE(manager().get_window("hidden").has_value());
  const auto& windows = handle().runtime().context().main_thread().windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.begin()->second.label, "main");
  ASSERT_EQ(windows.begin()->second.webviews.size(), 1u);
  // The handles carry the dispatchers of the native window and web view.
  EXPECT_EQ(window->dispatcher().id(), windows.begin()->first);
  EXPECT_EQ(webview->dispatcher().window_id(), windows.begin()->first);
  EXPECT_EQ(webview->dispatcher().webview_id(), windows.begin()->second.webviews.front().id);
}

TEST_F(LifecycleTest, ClosingTheOnlyWindowEndsInOrderAndCleansUp) {
  build(Builder("macos"), testing::test_context({window_config("main")}));
  bool registry_free_when_destroyed = false;
  on_event = [&](const RunEvent& event) {
    if (auto* window = std::get_if<app_event::WindowEvent>(&event);
        window && std::holds_alternative<runtime::window_event::Destroyed>(window->event)) {
      // Read while Destroyed is being delivered, so it shows that the manager has already
      // forgotten the window when the application hears of it. A check after the run could not
      // tell the order.
      registry_free_when_destroyed = !manager().get_window("main").has_value();
    }
  };
  // Notes a call to close in a flag that belongs to the test, so the flag can still be read when
  // the resource is gone.
  struct Held : Resource {
    bool* closed;
    explicit Held(bool* c) : closed(c) {}
    void close() override { *closed = true; }
  };
  bool resource_closed = false;
  handle().manager().resources.add(std::make_shared<Held>(&resource_closed));
  post([&] { press_close_button("main"); });

  // No return_when_idle here: closing the only window must end the loop by itself, with code 0.
  EXPECT_EQ(run(), 0);
  // The bare "ExitRequested" also shows that the request carried no exit code.
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "main:CloseRequested", "main:Destroyed", "ExitRequested", "Exit"}));
  EXPECT_TRUE(registry_free_when_destroyed);
  EXPECT_FALSE(resource_closed);  // dropped at exit, never closed
  EXPECT_EQ(manager().resources.size(), 0u);
}

TEST_F(LifecycleTest, APluginThatPreventsTheExitKeepsTheApplicationRunningWithNoWindow) {
  Builder builder("macos");
  builder.plugin(PluginBuilder("keeper")
                     .on_event([](const AppHandle&, const RunEvent& event) {
                       if (auto* request = std::get_if<app_event::ExitRequested>(&event)) request->api.prevent_exit();
                     })
                     .build());
  build(std::move(builder), testing::test_context({window_config("main")}));
  post([&] { press_close_button("main"); });
  facility.loop().set_return_when_idle(true);

  // The same steps without the plugin return 0, as in the test above; kIdle shows that the veto
  // held.
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_FALSE(facility.loop().ended());
  EXPECT_TRUE(manager().windows().empty());
  // Nothing follows the request, so Exit was not delivered.
  EXPECT_EQ(events.back(), "ExitRequested");
}

TEST_F(LifecycleTest, PluginEventHooksSeeEveryEventInStoreOrder) {
  std::vector<std::string> seen;
  Builder builder("macos");
  for (const char* name : {"first", "second"}) {
    builder.plugin(PluginBuilder(name)
                       .on_event([&seen, name](const AppHandle&, const RunEvent& event) {
                         // Unlike run, this hook filters nothing, so the list below holds
                         // everything the two plugins were given.
                         seen.push_back(std::string(name) + ":" + name_of(event));
                       })
                       .build());
  }
  build(std::move(builder));
  // Ending the loop directly skips the request, which is why the list goes from Ready straight to
  // Exit.
  post([&] { facility.loop().exit(0); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:Ready", "second:Ready", "first:Exit", "second:Exit"}));
}

TEST(LifecycleDeathTest, AFailingSetupHookStopsTheProgram) {
  // The statement runs in a child process, so the test program survives the exit. The text is
  // matched against the child's error output: a fixed beginning, then the message of the hook's
  // own error.
  EXPECT_EXIT(
      {
        facility::memory::MemoryFacility facility;
        Builder builder("macos");
        builder.setup([](App&) -> std::expected<void, Error> { return std::unexpected(Error::other("no network")); });
        auto app = std::move(builder).build(testing::test_context(), facility);
        app->run_return([](const AppHandle&, RunEvent&) {});
      },
      ::testing::ExitedWithCode(101), "Failed to setup app: error encountered during setup hook: no network");
}

// A later start of the application (or the launcher) reopens it: the main
// window, the first the configuration creates, comes back shown, restored and
// focused, whatever became of it, and the application sees Reopen.
TEST_F(LifecycleTest, ReopenPresentsTheMainWindow) {
  build(Builder("macos"), testing::test_context({window_config("main"), window_config("other")}));
  facility.loop().set_return_when_idle(true);
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  const auto main = manager().get_window("main");
  const auto other = manager().get_window("other");
  ASSERT_TRUE(main && other);
  // The window is minimized, hidden and left without focus, so each of the three checks at the end
  // starts from the opposite state.
  ASSERT_TRUE(main->dispatcher().minimize());
  ASSERT_TRUE(main->dispatcher().hide());
  ASSERT_TRUE(other->dispatcher().set_focus());
  ASSERT_EQ(main->dispatcher().is_focused(), false);

  // Reported from a task, so it reaches the application inside the second run, after set-up is
  // long done.
  post([&] { facility.loop().report(facility::Reopened{true}); });
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_EQ(events.back(), "Reopen");
  EXPECT_EQ(main->dispatcher().is_visible(), true);
  EXPECT_EQ(main->dispatcher().is_minimized(), false);
  EXPECT_EQ(main->dispatcher().is_focused(), true);
}

}  // namespace
}  // namespace veyra
