#include "veyra/app/app.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/configured_windows.hpp"
#include "veyra/core/fatal.hpp"

#include <cstdlib>

namespace veyra {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// A destroyed window leaves the registries before anyone sees the event: its
// label is free again, and so are its web views'. Their documents are all
// stamped by now, so every stamp drawn so far is one of the past. The handles
// are dropped on return, outside the registries' locks.
void forget_window(AppManager& manager, const std::string& label) {
  auto window = manager.windows().remove(label);
  auto webviews = manager.webviews().remove_if([&](const Webview& webview) { return webview.window_label() == label; });
  for (const auto& webview : webviews) manager.forget_webview_state(webview.label());
}

// A later start of the application, or the desktop's launcher, asks for it
// again: the main window (the first one the configuration creates) comes back
// to the front, shown, restored and focused. A window already gone is left so.
void present_main_window(AppManager& manager) {
  for (const auto& config : manager.config.app.windows) {
    if (!config.create) continue;
    if (auto window = manager.get_window(config.label)) {
      const auto& native = window->dispatcher();
      (void)native.show();
      (void)native.unminimize();
      (void)native.set_focus();
    }
    return;
  }
}

}  // namespace

App::App(runtime::NativeRuntime runtime, SetupHook setup, std::shared_ptr<AppManager> manager)
    : runtime_(std::move(runtime)),
      setup_(std::move(setup)),
      handle_(runtime_->handle(), std::move(manager)) {}

App::~App() {
  if (!handle_.shared_manager()) return;  // moved from
  auto& manager = handle_.manager();
  auto plugins = manager.plugins().replace(PluginStore());
  auto windows = manager.windows().take_all();
  auto webviews = manager.webviews().take_all();
  // What pages registered goes with them: a menu channel, for one, holds its
  // web view, which holds this manager.
  for (const auto& webview : webviews) manager.forget_webview_state(webview.label());
  // Dropped here, outside the locks: plugins run their drop hooks.
}

void App::run(AppRunCallback callback) { std::exit(run_return(std::move(callback))); }

int App::run_return(AppRunCallback callback) {
  return runtime_->run_return(
      [this, callback = std::move(callback)](runtime::RunEvent event) mutable {
        on_runtime_event(std::move(event), callback);
      });
}

void App::on_runtime_event(runtime::RunEvent event, AppRunCallback& callback) {
  const bool ready = std::holds_alternative<runtime::run_event::Ready>(event);
  const bool exit = std::holds_alternative<runtime::run_event::Exit>(event);
  if (ready && !ran_setup_) {
    if (auto done = setup(); !done) fatal::stop("Failed to setup app: " + done.error().text());
  }
  // A menu event reaches the menu listeners, the callback and then the plugins.
  if (auto* user = std::get_if<runtime::run_event::UserEvent>(&event)) {
    RunEvent menu_event = std::visit([](runtime::MenuEvent& menu) -> RunEvent { return app_event::MenuEvent{menu}; },
                                     user->event);
    const auto& listeners = handle_.manager().menu_event_listeners;
    if (listeners) listeners(handle_, std::get<app_event::MenuEvent>(menu_event).event);
    callback(handle_, menu_event);
    handle_.manager().plugins().on_event(handle_, menu_event);
    return;
  }
  auto app_event = on_event_loop_event(std::move(event));
  callback(handle_, app_event);
  if (exit) handle_.cleanup_before_exit();
}

std::expected<void, Error> App::setup() {
  ran_setup_ = true;
  auto& manager = handle_.manager();
  for (const auto& window : manager.config.app.windows) {
    if (!window.create) continue;
    if (auto created = create_configured_window(handle_, window); !created) return created;
  }
  if (manager.assets) manager.assets->setup(handle_);
  if (setup_) {
    auto hook = std::move(*setup_);
    setup_.reset();
    if (auto done = hook(*this); !done) return std::unexpected(Error(ErrorKind::Setup, {done.error().text()}));
  }
  return {};
}

RunEvent App::on_event_loop_event(runtime::RunEvent event) {
  auto& manager = handle_.manager();
  namespace re = runtime::run_event;
  RunEvent mapped = std::visit(
      Overloaded{
          [](re::Exit&) -> RunEvent { return app_event::Exit{}; },
          [](re::ExitRequested& e) -> RunEvent {
            return app_event::ExitRequested{e.code, ExitRequestApi(std::move(e.signal))};
          },
          [&](re::WindowEvent& e) -> RunEvent {
            if (std::holds_alternative<runtime::window_event::Destroyed>(e.event)) forget_window(manager, e.label);
            return app_event::WindowEvent{std::move(e.label), std::move(e.event)};
          },
          [](re::WebviewEvent& e) -> RunEvent { return app_event::WebviewEvent{std::move(e.label), std::move(e.event)}; },
          [](re::Ready&) -> RunEvent { return app_event::Ready{}; },
          [](re::Resumed&) -> RunEvent { return app_event::Resumed{}; },
          [](re::MainEventsCleared&) -> RunEvent { return app_event::MainEventsCleared{}; },
          [](re::Opened& e) -> RunEvent { return app_event::Opened{std::move(e.urls)}; },
          [&](re::Reopen& e) -> RunEvent {
            present_main_window(manager);
            return app_event::Reopen{e.has_visible_windows};
          },
          [](re::UserEvent& e) -> RunEvent {
            return std::visit([](runtime::MenuEvent& menu) -> RunEvent { return app_event::MenuEvent{std::move(menu)}; },
                              e.event);
          },
      },
      event);
  manager.plugins().on_event(handle_, mapped);
  return mapped;
}

}  // namespace veyra
