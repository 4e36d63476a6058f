#pragma once
// Where the session bus is, found without starting one.

#include <optional>
#include <string>

namespace veyra::facility::gtk {

// any thread. The session bus's address: the environment's, else the per-user
// socket systemd provides. GLib's own lookup would fall back to launching a
// bus through X11, which neither a page nor a start-up may cause.
std::optional<std::string> session_bus_address();

}  // namespace veyra::facility::gtk
