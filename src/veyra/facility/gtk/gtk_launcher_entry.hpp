#pragma once
// The application's badge count and progress on Linux launchers (docks and
// task bars): the `com.canonical.Unity.LauncherEntry` "Update" signal on the
// session bus, keyed by the application's desktop entry
// ("application://<name>.desktop"). Every update sends the whole state:
// "count", "count-visible", "progress" (0 to 1) and "progress-visible".
// Without a session bus nothing is sent and nothing is reported: the
// indicators are a courtesy of the desktop. The connection is made once,
// without blocking the main thread; updates made meanwhile are sent when it
// is up (only the latest state).

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_window.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::facility::gtk {

class LauncherEntry {
 public:
  // main thread. The application's one entry.
  static LauncherEntry& instance();

  // main thread. None removes the count.
  void set_count(std::optional<std::int64_t> count, std::string_view desktop_entry);
  // main thread. A member left out keeps its last value; the status None hides the bar.
  void set_progress(const ProgressState& state, std::string_view desktop_entry);

  // The signal's arguments for the current state: (s a{sv}), floating.
  GVariant* update_parameters() const;

 private:
  LauncherEntry() = default;
  void send();
  void connect();
  static void on_connected(GObject* source, GAsyncResult* result, gpointer self);

  std::string desktop_entry_;
  std::optional<std::int64_t> count_;
  ProgressState progress_;
  GDBusConnection* connection_ = nullptr;
  bool connecting_ = false;
  bool unavailable_ = false;  // no session bus: stay silent
  bool pending_ = false;      // an update waits for the connection
};

}  // namespace veyra::facility::gtk
