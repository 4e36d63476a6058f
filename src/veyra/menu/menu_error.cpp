/*
 * Turns a menu error into its message. A visitor with one overload per error type builds the text,
 * and page_text adds a prefix for errors that do not concern icons.
 */
#include "veyra/menu/menu_error.hpp"

#include <fmt/format.h>

namespace veyra::menu {
namespace {

// std::visit needs a matching overload for each alternative of MenuError::Value, so an error type
// added there needs one here.
struct Texts {
  std::string operator()(const AcceleratorError& error) const { return error.text(); }
  std::string operator()(const NotAChild&) const {
    return "This menu item is not a child of this `Menu` or `Submenu`";
  }
  std::string operator()(const PositionBeyondEnd& error) const {
    return fmt::format(
        "The position {} is beyond the end of this `Menu` or `Submenu`, which has {} items",
        error.position, error.count);
  }
  std::string operator()(const SubmenuCycle&) const {
    return "A `Submenu` cannot be placed inside itself or inside one of its own submenus";
  }
  std::string operator()(const IconLengthNotRgba& error) const {
    return fmt::format(
        "The length of the `rgba` argument ({}) isn't divisible by 4, making it impossible to "
        "interpret as 32bpp RGBA pixels.",
        error.length);
  }
  std::string operator()(const IconDimensionsMismatch& error) const {
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32. Dimensions of 2x3
    // with 5 pixels report an expected count of 6.
    return fmt::format(
        "The specified dimensions ({}x{}) don't match the number of pixels supplied by the "
        "`rgba` argument ({}). For those dimensions, the expected pixel count is {}.",
        error.width, error.height, error.pixels,
        static_cast<std::uint64_t>(error.width) * error.height);
  }
  std::string operator()(const IconRefused& error) const {
    return "OS error when instantiating the icon: " + error.cause;
  }
};

}  // namespace

std::string MenuError::text() const { return std::visit(Texts{}, value_); }

// Icon errors are the listed exception, so a new error type gets the prefix unless it is added to
// this test.
std::string MenuError::page_text() const {
  const bool icon = std::holds_alternative<IconLengthNotRgba>(value_) ||
                    std::holds_alternative<IconDimensionsMismatch>(value_) ||
                    std::holds_alternative<IconRefused>(value_);
  return icon ? text() : "menu error: " + text();
}

}  // namespace veyra::menu
