// Positions, sizes and pixel lengths as pages send them: every accepted shape,
// and the shapes that are refused with the texts pages see.

#include "veyra/runtime/page_geometry.hpp"

#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace veyra::runtime {
namespace {

// The letter shows which unit the variant holds, P for physical and L for logical. Without it a
// reader that mixed up the units would go unnoticed, since both would print the same numbers.
std::string show(const Position& p) {
  if (const auto* ph = std::get_if<PhysicalPosition<std::int32_t>>(&p)) return fmt::format("P({},{})", ph->x, ph->y);
  const auto& l = std::get<LogicalPosition<double>>(p);
  return fmt::format("L({},{})", l.x, l.y);
}
std::string show(const Size& s) {
  if (const auto* ph = std::get_if<PhysicalSize<std::uint32_t>>(&s)) return fmt::format("P({}x{})", ph->width, ph->height);
  const auto& l = std::get<LogicalSize<double>>(s);
  return fmt::format("L({}x{})", l.width, l.height);
}
// A length has no struct to name its unit, so the number type carries it: a 32-bit integer is
// physical and a double is logical.
std::string show(const PixelLength& n) {
  if (const auto* ph = std::get_if<std::int32_t>(&n)) return fmt::format("P({})", *ph);
  return fmt::format("L({})", std::get<double>(n));
}

// Works for each reader because the result type selects the matching show overload. The JSON must
// be well formed: parse throws on broken text, and only refusals by the reader come back as
// "error: " plus the message.
template <typename Read>
std::string outcome(Read read, std::string_view json) {
  auto result = read(boost::json::parse(json));
  if (!result) return "error: " + result.error().message();
  return show(*result);
}

struct Row {
  const char* what;
  // The readers return different types, so the table cannot point at them directly. The wrappers
  // position, size and length below give them one signature from text to text.
  std::string (*run)(std::string_view);
  const char* json;
  const char* expected;
};

std::string position(std::string_view j) { return outcome(read_position, j); }
std::string size(std::string_view j) { return outcome(read_size, j); }
std::string length(std::string_view j) { return outcome(read_pixel_length, j); }

// Refusals name where the problem lies, from the unit down to the member: a text as the width is
// reported in `Logical.width`, while a missing or extra member is reported in `Physical` or
// `Logical`. Unit names are case-sensitive, so "physical" is an unknown variant.
const Row kRows[] = {
    {"a physical position object", position, R"({"Physical":{"x":-5,"y":7}})", "P(-5,7)"},
    {"a physical position array", position, R"({"Physical":[-5,7]})", "P(-5,7)"},
    {"a logical position object", position, R"({"Logical":{"x":1.5,"y":-2}})", "L(1.5,-2)"},
    {"a logical position array", position, R"({"Logical":[1.5,-2]})", "L(1.5,-2)"},
    {"a physical size object", size, R"({"Physical":{"width":800,"height":600}})", "P(800x600)"},
    {"a physical size array", size, R"({"Physical":[800,600]})", "P(800x600)"},
    {"a logical size object", size, R"({"Logical":{"width":400.5,"height":300}})", "L(400.5x300)"},
    {"a logical size array", size, R"({"Logical":[400.5,300]})", "L(400.5x300)"},
    {"a physical length", length, R"({"Physical":-3})", "P(-3)"},
    {"a logical length", length, R"({"Logical":2.25})", "L(2.25)"},
    {"both units at once", size, R"({"Physical":[1,1],"Logical":[1,1]})",
     "error: invalid length 2, expected an object with exactly one member, `Physical` or `Logical`"},
    {"no unit at all", position, R"({})",
     "error: invalid length 0, expected an object with exactly one member, `Physical` or `Logical`"},
    {"an unknown unit", position, R"({"physical":[1,2]})",
     "error: unknown variant `physical`, expected one of `Physical`, `Logical`"},
    {"a bare pair without a unit", position, R"([1,2])", "error: invalid type: array, expected a position"},
    {"a bare number as a length", length, R"(4)", "error: invalid type: integer, expected a pixel length"},
    {"a physical position with a fraction", position, R"({"Physical":{"x":1.5,"y":0}})",
     "error: invalid type: floating point, expected an integer from -2147483648 to 2147483647 in field "
     "`Physical.x`"},
    {"a three-element pair", size, R"({"Logical":[1,2,3]})", "error: invalid length 3, expected size with 2 elements in field `Logical`"},
    {"a pair missing a member", size, R"({"Physical":{"width":1}})", "error: missing field `height` in field `Physical`"},
    {"a pair with an extra member", position, R"({"Logical":{"x":1,"y":2,"z":3}})",
     "error: unknown field `z`, expected one of `x`, `y` in field `Logical`"},
    {"a text where a number belongs", size, R"({"Logical":{"width":"1","height":2}})",
     "error: invalid type: string, expected a number in field `Logical.width`"},
};

TEST(ValueForms, EachShapeReadsOrIsRefusedWithItsText) {
  for (const auto& row : kRows) {
    EXPECT_EQ(row.run(row.json), row.expected) << row.what;
  }
}

TEST(ValueForms, SizeConstraintsTakeAPixelLengthOrNullPerMember) {
  // Null and absent members both end up as no limit: minHeight is null and maxHeight is not given
  // at all.
  auto form = read_size_constraints(
      boost::json::parse(R"({"minWidth":{"Physical":200},"minHeight":null,"maxWidth":{"Logical":900.5}})"));
  ASSERT_TRUE(form) << form.error().message();
  // One physical member is enough to need the scale. At scale 2 the 200 pixels become 100 points,
  // while the logical 900.5 passes through unchanged.
  EXPECT_TRUE(form->needs_scale());
  EXPECT_EQ(to_logical_limits(*form, 2.0), (WindowSizeConstraints{100.0, std::nullopt, 900.5, std::nullopt}));

  // Reading accepts 50000 as it is; the limit of 32767 is applied only by the conversion. With
  // logical members alone no scale is needed.
  auto logical_only = read_size_constraints(boost::json::parse(R"({"maxHeight":{"Logical":50000}})"));
  ASSERT_TRUE(logical_only);
  EXPECT_FALSE(logical_only->needs_scale());
  EXPECT_EQ(to_logical_limits(*logical_only, 1.0).max_height, 32767.0) << "held to what X can show";

  auto bad = read_size_constraints(boost::json::parse(R"({"minWidth":300})"));
  ASSERT_FALSE(bad);
  // The reader of the single length gives the reason, and the member's name is added so that a
  // page can tell which of the limits was wrong.
  EXPECT_EQ(bad.error().message(), "invalid type: integer, expected a pixel length in field `minWidth`");
}

// Clamping keeps the unit and treats each member separately, so 12 and 10.5 stay as they are.
// Sizes run from 0 to 32767 and positions from -32768 to 32767, which is why -4 becomes 0 as a
// height but would be kept as a coordinate.
TEST(ValueForms, SizesAndPositionsAreHeldToWhatXCanShow) {
  EXPECT_EQ(show(clamp_to_display(Size{PhysicalSize<std::uint32_t>{4000000000u, 12}})), "P(32767x12)");
  EXPECT_EQ(show(clamp_to_display(Size{LogicalSize<double>{1e308, -4}})), "L(32767x0)");
  // The smallest 32-bit integer is written as a subtraction because 2147483648 by itself does not
  // fit a 32-bit int.
  EXPECT_EQ(show(clamp_to_display(Position{PhysicalPosition<std::int32_t>{-2147483647 - 1, 2147483647}})),
            "P(-32768,32767)");
  EXPECT_EQ(show(clamp_to_display(Position{LogicalPosition<double>{-1e308, 10.5}})), "L(-32768,10.5)");
}

}  // namespace
}  // namespace veyra::runtime
