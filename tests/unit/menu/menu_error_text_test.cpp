// Every menu error's text, and which ones the page sees behind "menu error: ".

#include "veyra/menu/menu_error.hpp"

#include <gtest/gtest.h>

namespace veyra::menu {
namespace {

// Pins the exact wording that each error below gives through page_text. Each row turns a plain
// error struct into a MenuError, and the loop compares its text with the literal. The three icon
// errors come without the "menu error: " prefix, and text() leaves it out for the others.
TEST(MenuErrorText, EveryErrorHasItsFixedText) {
  const std::pair<MenuError, std::string_view> rows[] = {
      {AcceleratorError{AcceleratorErrorKind::EmptyToken, "A++B"},
       "menu error: Found empty token while parsing accelerator: A++B"},
      {AcceleratorError{AcceleratorErrorKind::InvalidFormat, "X+Y"},
       "menu error: Invalid accelerator format: \"X+Y\", an accelerator should have the "
       "modifiers first and only one main key, for example: \"Shift + Alt + K\""},
      {AcceleratorError{AcceleratorErrorKind::UnrecognisedKey, "Foo"},
       "menu error: Couldn't recognize \"Foo\" as a valid key for accelerator"},
      {NotAChild{}, "menu error: This menu item is not a child of this `Menu` or `Submenu`"},
      {PositionBeyondEnd{7, 2},
       "menu error: The position 7 is beyond the end of this `Menu` or `Submenu`, which has 2 "
       "items"},
      {SubmenuCycle{},
       "menu error: A `Submenu` cannot be placed inside itself or inside one of its own "
       "submenus"},
      {IconLengthNotRgba{5},
       "The length of the `rgba` argument (5) isn't divisible by 4, making it impossible to "
       "interpret as 32bpp RGBA pixels."},
      {IconDimensionsMismatch{4294967295U, 4294967295U, 1},
       "The specified dimensions (4294967295x4294967295) don't match the number of pixels "
       "supplied by the `rgba` argument (1). For those dimensions, the expected pixel count is "
       "18446744065119617025."},
      {IconRefused{"cause"}, "OS error when instantiating the icon: cause"},
  };
  // The largest dimensions matter: 4294967295 x 4294967295 is 18446744065119617025, which just
  // fits in 64 unsigned bits, so a product taken in 32 bits would print a different count.
  for (const auto& [error, text] : rows) EXPECT_EQ(error.page_text(), text);
  // The same error as in the table, asked for without the page's prefix.
  EXPECT_EQ(MenuError(NotAChild{}).text(),
            "This menu item is not a child of this `Menu` or `Submenu`");
}

}  // namespace
}  // namespace veyra::menu
