#pragma once
// Files dragged over and dropped on a web view. Positions are the cursor in the
// web view's coordinates, origin at the top left, unscaled.

#include "veyra/core/dpi.hpp"

#include <filesystem>
#include <variant>
#include <vector>

namespace veyra::runtime {

namespace drag_drop {
struct Enter {
  std::vector<std::filesystem::path> paths;
  PhysicalPosition<double> position;
};
struct Over {
  PhysicalPosition<double> position;
};
struct Drop {
  std::vector<std::filesystem::path> paths;
  PhysicalPosition<double> position;
};
struct Leave {};
}  // namespace drag_drop

using DragDropEvent = std::variant<drag_drop::Enter, drag_drop::Over, drag_drop::Drop, drag_drop::Leave>;

}  // namespace veyra::runtime
