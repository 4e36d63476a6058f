/*
 * Looks up the session bus address without connecting to it: a non-empty environment address is
 * returned unchecked, otherwise an existing socket under the runtime directory is used.
 */
#include "veyra/facility/gtk/gtk_session_bus.hpp"

#include <fmt/format.h>
#include <gio/gio.h>

#include <sys/stat.h>

#include <cstdlib>

namespace veyra::facility::gtk {

std::optional<std::string> session_bus_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
    return std::string(address);
  }
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir == nullptr || *runtime_dir == '\0') return std::nullopt;
  const std::string socket = fmt::format("{}/bus", runtime_dir);
  struct stat st{};
  if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
  // Reserved characters must be escaped in a D-Bus address: /run/a,b/bus gives
  // unix:path=/run/a%2Cb/bus.
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string address = fmt::format("unix:path={}", escaped);
  g_free(escaped);
  return address;
}

}  // namespace veyra::facility::gtk
