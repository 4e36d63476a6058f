#pragma once
// Errors of the menu model, each with a fixed text. `text` is the message
// alone; the page-facing form prefixes the facility's errors (accelerator,
// child and position errors) with "menu error: " (see `page_text`).

#include "veyra/menu/accelerator.hpp"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace veyra::menu {

// A removal named an item that is not a child of the container.
struct NotAChild {};
// An insertion position beyond the container's item count.
struct PositionBeyondEnd {
  std::uint64_t position;
  std::uint64_t count;
};
// A submenu placed inside itself or one of its own descendants.
struct SubmenuCycle {};
// Icon bytes whose length is not a multiple of 4.
struct IconLengthNotRgba {
  std::uint64_t length;
};
// Icon dimensions whose product differs from the pixel count.
struct IconDimensionsMismatch {
  std::uint32_t width;
  std::uint32_t height;
  std::uint64_t pixels;
};
// The system (or the model, for an empty image) refused the icon.
struct IconRefused {
  std::string cause;
};

class MenuError {
 public:
  using Value = std::variant<AcceleratorError, NotAChild, PositionBeyondEnd, SubmenuCycle, IconLengthNotRgba,
                             IconDimensionsMismatch, IconRefused>;
  // Implicit from any of the errors it can hold.
  template <typename T>
    requires std::constructible_from<Value, T>
  MenuError(T&& value) : value_(std::forward<T>(value)) {}  // NOLINT

  const Value& value() const { return value_; }
  std::string text() const;
  // "menu error: " and the text for the facility's errors, the text alone for icons.
  std::string page_text() const;

 private:
  Value value_;
};

}  // namespace veyra::menu
