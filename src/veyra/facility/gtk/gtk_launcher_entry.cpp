/*
 * Keeps the latest badge count and progress and broadcasts them together as one D-Bus signal. Both
 * setters store their part and call send, which emits at once when a connection exists; otherwise
 * it marks the update pending and starts an asynchronous connect. on_connected then sends whatever
 * the state is by that time, so updates made while connecting collapse into one. A missing bus
 * address or a failed connection turns sending off for the rest of the process.
 */
#include "veyra/facility/gtk/gtk_launcher_entry.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_session_bus.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace veyra::facility::gtk {
namespace {

constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";

}  // namespace

LauncherEntry& LauncherEntry::instance() {
  // Never destroyed: the connection may still be in use while the process ends.
  static auto* entry = new LauncherEntry();
  return *entry;
}

void LauncherEntry::set_count(std::optional<std::int64_t> count, std::string_view desktop_entry) {
  VEYRA_ASSERT_MAIN_THREAD();
  count_ = count;
  desktop_entry_ = desktop_entry;
  send();
}

void LauncherEntry::set_progress(const ProgressState& state, std::string_view desktop_entry) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (state.status) progress_.status = state.status;
  if (state.progress) progress_.progress = state.progress;
  desktop_entry_ = desktop_entry;
  send();
}

GVariant* LauncherEntry::update_parameters() const {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count_.value_or(0)));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count_.has_value()));
  // Clamped before dividing: 45 is sent as 0.45, while 250 becomes 100 and is sent as 1.0.
  const auto percent = std::min<std::uint64_t>(progress_.progress.value_or(0), 100);
  g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(static_cast<double>(percent) / 100.0));
  // A known status decides alone; without one, having a progress value is enough to show the bar.
  const bool visible = progress_.status ? *progress_.status != ProgressStatus::None : progress_.progress.has_value();
  g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(visible));
  const std::string uri = fmt::format("application://{}", desktop_entry_);
  return g_variant_new("(sa{sv})", uri.c_str(), &properties);
}

void LauncherEntry::send() {
  // Without a desktop entry nothing is marked pending, but the setters have already stored the
  // state, so the next call that names an entry sends it.
  if (unavailable_ || desktop_entry_.empty()) return;
  if (connection_ == nullptr) {
    pending_ = true;
    connect();
    return;
  }
  pending_ = false;
  // Hashed because an object path allows only letters, digits and underscores between its slashes,
  // and a desktop entry's name usually has a dot.
  const std::string path = fmt::format("/com/canonical/unity/launcherentry/{}", g_str_hash(desktop_entry_.c_str()));
  // A failed emission (the bus went away) is not the page's concern.
  g_dbus_connection_emit_signal(connection_, nullptr, path.c_str(), kInterface, "Update", update_parameters(), nullptr);
}

void LauncherEntry::connect() {
  if (connecting_) return;
  auto address = session_bus_address();
  if (!address) {
    unavailable_ = true;
    return;
  }
  connecting_ = true;
  g_dbus_connection_new_for_address(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &LauncherEntry::on_connected, this);
}

void LauncherEntry::on_connected(GObject*, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<LauncherEntry*>(data);
  self->connecting_ = false;
  self->connection_ = g_dbus_connection_new_for_address_finish(result, nullptr);
  if (self->connection_ == nullptr) {
    self->unavailable_ = true;
    return;
  }
  g_dbus_connection_set_exit_on_close(self->connection_, FALSE);
  if (self->pending_) self->send();
}

}  // namespace veyra::facility::gtk
