#pragma once
// Where the session bus is, found without starting one: the environment's
// address, else the per-user socket systemd provides. GLib's own lookup would
// fall back to launching a bus through X11, which nothing here may cause.

#include <optional>
#include <string>

namespace veyra::facility::gtk {

std::optional<std::string> session_bus_address();

}  // namespace veyra::facility::gtk
