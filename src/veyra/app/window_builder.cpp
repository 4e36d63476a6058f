/*
 * Turns a window description into a live, recorded window. Both creation paths first reserve the
 * label, then build a pending window, let the runtime create it, and pass the result with the
 * reservation to attach_window, which wires events, records the window and notifies plugins. The
 * announcement comes last, so its listeners can look the window up. Each step returns its error at
 * once, before the later ones run.
 */
#include "veyra/app/window_builder.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/creation_events.hpp"
#include "veyra/app/window_page_events.hpp"

namespace veyra {

std::expected<WindowBuilder, Error> WindowBuilder::from_config(const AppHandle& app,
                                                               const config::WindowConfig& config) {
  auto native = runtime::WindowBuilderWrapper::from_config(config);
  if (config.parent) {
    auto parent = app.manager().get_window(*config.parent);
    if (!parent) return std::unexpected(Error(ErrorKind::WindowNotFound));
    // The handle itself is not kept: reading it only proves that the parent has a usable native
    // window, and the link below is made through the parent's id.
    if (auto handle = parent->dispatcher().window_handle(); !handle) return std::unexpected(Error(handle.error()));
    // The new window belongs to the parent: kept above it by the window manager.
    native.parent = parent->dispatcher().id();
  }
  return WindowBuilder(app, config.label, std::move(native));
}

std::expected<LabelRegistry<Window>::Reservation, Error> WindowBuilder::prepare_window() {
  // Checked before the registry is touched, so an invalid label never takes a reservation.
  if (!runtime::is_valid_label(label_)) {
    return std::unexpected(Error(runtime::Error(runtime::ErrorKind::InvalidWindowLabel)));
  }
  auto& manager = app_.manager();
  // The label is held from here until the window is recorded: a second
  // creation of it fails, even while this one is still being built.
  auto reserved = manager.windows().reserve(label_);
  if (!reserved) return std::unexpected(Error(ErrorKind::WindowLabelAlreadyExists, {label_}));
  // An icon already set on the builder wins; the application's default fills in only when there is
  // none.
  if (!native_.attributes.icon && manager.default_window_icon) {
    const auto& icon = *manager.default_window_icon;
    const auto rgba = icon.rgba();
    if (auto given = native_.icon({rgba.begin(), rgba.end()}, icon.width(), icon.height()); !given) {
      return std::unexpected(Error(given.error()));
    }
  }
  return std::move(*reserved);
}

void WindowBuilder::announce() const {
  // The task holds copies of the handle and label, because the builder may be gone by the time it
  // runs.
  auto posted = app_.run_on_main_thread([app = app_, label = label_] { emit_window_created(app, label); });
  (void)posted;  // errors of the announcement are dropped
}

// Consumes the builder: native_ is moved out, while label_ stays intact for announce().
std::expected<Window, Error> WindowBuilder::build() && {
  auto reserved = prepare_window();
  if (!reserved) return std::unexpected(std::move(reserved.error()));
  auto pending = runtime::PendingWindow::create(std::move(native_), label_);
  if (!pending) return std::unexpected(Error(pending.error()));
  auto detached = app_.runtime().create_window(std::move(*pending));
  if (!detached) return std::unexpected(Error(detached.error()));
  auto window = attach_window(app_, *detached, std::move(*reserved));
  announce();
  return window;
}

std::expected<WebviewWindow, Error> WindowBuilder::with_webview(WebviewBuilder webview) && {
  auto reserved = prepare_window();
  if (!reserved) return std::unexpected(std::move(reserved.error()));
  auto pending_webview = std::move(webview).into_pending_webview(app_, label_);
  if (!pending_webview) return std::unexpected(std::move(pending_webview.error()));
  auto& webviews = app_.manager().webview_manager;
  auto prepared = webviews.prepare_webview(app_, std::move(*pending_webview), label_);
  if (!prepared) return std::unexpected(std::move(prepared.error()));

  auto pending = runtime::PendingWindow::create(std::move(native_), label_);
  if (!pending) return std::unexpected(Error(pending.error()));
  // The web view travels inside the pending window, so one create_window call makes both.
  pending->webview = std::move(prepared->pending);
  auto detached = app_.runtime().create_window(std::move(*pending));
  if (!detached) return std::unexpected(Error(detached.error()));

  auto window = attach_window(app_, *detached, std::move(*reserved));
  if (!detached->webview) {
    // The runtime hands back every web view it was given.
    return std::unexpected(Error(ErrorKind::WebviewNotFound));
  }
  // Needs the window from attach_window, hence the window is recorded first and the web view
  // second.
  auto created = webviews.attach_webview(app_, window, std::move(detached->webview->webview),
                                         detached->webview->use_https_scheme, std::move(prepared->label));
  announce();
  return WebviewWindow{std::move(window), std::move(created)};
}

Window attach_window(const AppHandle& app, runtime::DetachedWindow& detached,
                     LabelRegistry<Window>::Reservation label) {
  // Events are bridged before the commit, so a window found through the registry already forwards
  // its events. The plugin hooks come after it and can therefore find the window by label.
  Window window(app, detached.label, detached.dispatcher);
  bridge_window_events(window);
  std::move(label).commit(window);
  auto posted = app.run_on_main_thread([window] { window.app_handle().manager().plugins().window_created(window); });
  (void)posted;  // a closed loop has no plugins left to tell
  return window;
}

}  // namespace veyra
