/*
 * Forwards application calls either to the shared manager, for configuration, state and plugins,
 * or to the runtime handle, for work on the native side. Runtime errors are converted to
 * application errors on the way back, except for the theme, whose result is dropped.
 */
#include "veyra/app/app_handle.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/config/window_styles.hpp"

#include <utility>

namespace veyra {
namespace {

// Keeps a success value and converts a failure. The void case needs its own branch because there
// is no value to move out.
template <typename T>
std::expected<T, Error> wrap(std::expected<T, runtime::Error> result) {
  if (!result) return std::unexpected(Error(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace

const config::Config& AppHandle::config() const { return manager_->config; }
const config::PackageInfo& AppHandle::package_info() const { return manager_->package_info; }
StateManager& AppHandle::state() const { return *manager_->state; }

std::expected<void, Error> AppHandle::plugin(std::unique_ptr<Plugin> plugin) const {
  return manager_->plugins().add(std::move(plugin), *this, manager_->config.plugins);
}

std::expected<void, Error> AppHandle::run_on_main_thread(std::move_only_function<void()> task) const {
  return wrap(runtime_.run_on_main_thread(std::move(task)));
}
std::expected<void, Error> AppHandle::hide() const { return wrap(runtime_.hide()); }
std::expected<void, Error> AppHandle::show() const { return wrap(runtime_.show()); }
void AppHandle::set_theme(std::optional<config::Theme> theme) const {
  std::optional<facility::NativeTheme> native;
  // An empty theme stays empty; of the set ones, anything but Dark becomes Light.
  if (theme) native = *theme == config::Theme::Dark ? facility::NativeTheme::Dark : facility::NativeTheme::Light;
  (void)runtime_.set_theme(native);
}
std::expected<PhysicalPosition<double>, Error> AppHandle::cursor_position() const {
  return wrap(runtime_.cursor_position());
}
std::expected<void, Error> AppHandle::fetch_data_store_identifiers(
    std::move_only_function<void(std::vector<facility::DataStoreId>)> done) const {
  return wrap(runtime_.fetch_data_store_identifiers(std::move(done)));
}
std::expected<void, Error> AppHandle::remove_data_store(
    const facility::DataStoreId& id, std::move_only_function<void(std::expected<void, Error>)> done) const {
  // The returned result tells only whether the request was accepted; the removal's outcome reaches
  // done. The lambda is mutable because calling the stored move-only function needs non-const
  // access.
  return wrap(runtime_.remove_data_store(id, [done = std::move(done)](std::expected<void, runtime::Error> r) mutable {
    done(wrap(std::move(r)));
  }));
}

// Empties the tables but leaves windows and web views registered.
void AppHandle::cleanup_before_exit() const {
  manager_->resources.clear();
  for (const auto& window : manager_->windows().all()) window.resources().clear();
  for (const auto& webview : manager_->webviews().all()) webview.resources().clear();
}

}  // namespace veyra
