#pragma once
// Events of the application layer that travel through the loop's queue and come
// back to the run callback as user events (menu activations, for one).

#include <string>
#include <variant>

namespace veyra::runtime {

// A native menu item was activated; `id` is the item's menu id.
struct MenuEvent {
  std::string id;
  friend bool operator==(const MenuEvent&, const MenuEvent&) = default;
};

using EventLoopMessage = std::variant<MenuEvent>;

}  // namespace veyra::runtime
