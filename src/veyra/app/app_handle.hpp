#pragma once
// A clonable handle onto the running application, usable from any thread.

#include "veyra/app/app_error.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/runtime/runtime_handle.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veyra {

class AppManager;
class Plugin;
class StateManager;
namespace config {
struct Config;
struct PackageInfo;
enum class Theme : std::uint8_t;
}  // namespace config

class AppHandle {
 public:
  AppHandle(runtime::NativeRuntimeHandle runtime, std::shared_ptr<AppManager> manager)
      : runtime_(std::move(runtime)), manager_(std::move(manager)) {}

  // any thread, for everything below.
  const runtime::NativeRuntimeHandle& runtime() const { return runtime_; }
  AppManager& manager() const { return *manager_; }
  const std::shared_ptr<AppManager>& shared_manager() const { return manager_; }

  const config::Config& config() const;
  const config::PackageInfo& package_info() const;
  StateManager& state() const;

  // Registers a plugin at run time: initializes it with the configuration's
  // settings and, on success, adds it to the store. On failure the plugin is dropped.
  std::expected<void, Error> plugin(std::unique_ptr<Plugin> plugin) const;

  // Carried to the main thread.
  std::expected<void, Error> run_on_main_thread(std::move_only_function<void()> task) const;
  std::expected<void, Error> hide() const;
  std::expected<void, Error> show() const;
  // A send error is dropped.
  void set_theme(std::optional<config::Theme> theme) const;
  std::expected<PhysicalPosition<double>, Error> cursor_position() const;
  std::expected<void, Error> fetch_data_store_identifiers(
      std::move_only_function<void(std::vector<facility::DataStoreId>)> done) const;
  std::expected<void, Error> remove_data_store(
      const facility::DataStoreId& id, std::move_only_function<void(std::expected<void, Error>)> done) const;

  // main thread. Releases every resource still held: the application's, then
  // each window's, then each web view's.
  void cleanup_before_exit() const;

 private:
  runtime::NativeRuntimeHandle runtime_;
  std::shared_ptr<AppManager> manager_;
};

// An application handle that keeps neither the application nor the runtime
// alive: for handlers that the runtime itself keeps (a web view's callbacks),
// which would otherwise hold both in a cycle.
class WeakAppHandle {
 public:
  explicit WeakAppHandle(const AppHandle& app) : runtime_(app.runtime().context()), manager_(app.shared_manager()) {}

  // any thread. The handle while both still exist.
  std::optional<AppHandle> lock() const {
    auto manager = manager_.lock();
    auto context = runtime_.lock();
    if (!manager || !context) return std::nullopt;
    return AppHandle(runtime::NativeRuntimeHandle(std::move(*context)), std::move(manager));
  }

 private:
  runtime::WeakRuntimeContext runtime_;
  std::weak_ptr<AppManager> manager_;
};

}  // namespace veyra
