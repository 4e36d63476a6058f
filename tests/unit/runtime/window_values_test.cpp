/*
 * Checks the readers that turn JSON values into the window types, both for what they accept and
 * for the exact words of their errors. Each reader returns either a value or an error, so bad
 * input is reported and not thrown. They differ in strictness: cursor names are forgiving, while
 * the other named values must match exactly.
 */
#include "veyra/runtime/window_values.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace veyra::runtime {
namespace {

// Malformed text makes `parse` throw, so a typing mistake in a test's JSON ends that test before a
// reader is called.
boost::json::value json(std::string_view text) { return boost::json::parse(text); }

// The error text of reading `v`, or "read" when it read.
template <auto Read>
std::string error_text(const boost::json::value& v) {
  // The reader is a template argument, which gives every instance the same signature whatever type
  // it reads. That is what lets the table below hold them as plain function pointers.
  auto read = Read(v);
  return read ? "read" : read.error().text();
}

// Case is ignored, and an unknown name such as "pointer" gives Default instead of an error. A
// value that isn't a string is still refused.
TEST(WindowValues, CursorIconsIgnoreCaseAndFallBackToDefault) {
  EXPECT_EQ(cursor_icon_from_text("Hand"), CursorIcon::Hand);
  EXPECT_EQ(cursor_icon_from_text("NWSERESIZE"), CursorIcon::NwseResize);
  EXPECT_EQ(cursor_icon_from_text("rowresize"), CursorIcon::RowResize);
  EXPECT_EQ(cursor_icon_from_text("pointer"), CursorIcon::Default);
  EXPECT_EQ(read_cursor_icon(json("\"ZoomIn\"")).value(), CursorIcon::ZoomIn);
  EXPECT_FALSE(read_cursor_icon(json("3")).has_value());
}

// Case counts here, and each type has its own spelling: directions are capitalized, progress
// states are lower case. The attention type must be wrapped in an object, so the bare string
// fails.
TEST(WindowValues, NamedValuesAreReadExactly) {
  EXPECT_EQ(read_resize_direction(json("\"NorthEast\"")).value(), ResizeDirection::NorthEast);
  EXPECT_FALSE(read_resize_direction(json("\"northeast\"")).has_value());
  EXPECT_EQ(read_user_attention_type(json(R"({"type":"Critical"})")).value(), AttentionType::Critical);
  EXPECT_FALSE(read_user_attention_type(json(R"("Critical")")).has_value());
  EXPECT_EQ(read_progress_bar_status(json("\"indeterminate\"")).value(), ProgressStatus::Indeterminate);
  EXPECT_FALSE(read_progress_bar_status(json("\"Paused\"")).has_value());
  EXPECT_EQ(read_progress_bar_state(json(R"({"status":"normal","progress":40})")).value(),
            (ProgressState{ProgressStatus::Normal, 40}));
}

TEST(WindowValues, ErrorsUseTheConfigurationReadersWords) {
  struct Case {
    const char* json;
    std::string (*error_of)(const boost::json::value&);
    const char* text;
  };
  // An error inside an object ends with the field it came from, while one about the whole value
  // names no field. For `progress`, −1 is an integer out of range and so an invalid value, but 2.5
  // is an invalid type. Objects without a `status` fail on their `progress`, not on the absent
  // key.
  const Case cases[] = {
      {"3", error_text<read_cursor_icon>, "JSON error: invalid type: integer, expected a cursor icon name"},
      {"\"northeast\"", error_text<read_resize_direction>,
       "JSON error: unknown variant `northeast`, expected one of `East`, `North`, `NorthEast`, `NorthWest`, `South`, "
       "`SouthEast`, `SouthWest`, `West`"},
      {R"("Critical")", error_text<read_user_attention_type>,
       "JSON error: invalid type: string, expected an object with a `type`"},
      {"{}", error_text<read_user_attention_type>, "JSON error: missing field `type`"},
      {R"({"type":"critical"})", error_text<read_user_attention_type>,
       "JSON error: unknown variant `critical`, expected one of `Critical`, `Informational` in field `type`"},
      {R"({"status":"Paused"})", error_text<read_progress_bar_state>,
       "JSON error: unknown variant `Paused`, expected one of `none`, `normal`, `indeterminate`, `paused`, `error` in "
       "field `status`"},
      {R"({"progress":-1})", error_text<read_progress_bar_state>,
       "JSON error: invalid value: integer `-1`, expected an integer from 0 to 18446744073709551615 in field "
       "`progress`"},
      {R"({"progress":2.5})", error_text<read_progress_bar_state>,
       "JSON error: invalid type: floating point, expected an integer from 0 to 18446744073709551615 in field "
       "`progress`"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error_of(json(c.json)), c.text) << c.json;
}

TEST(WindowValues, SizeConstraintsTakeTheirOptionalKeys) {
  // Whole and fractional numbers are both accepted, and the two keys left out stay unset.
  EXPECT_EQ(read_window_size_constraints(json(R"({"minWidth":720,"maxHeight":900.5})")).value(),
            (WindowSizeConstraints{720, std::nullopt, std::nullopt, 900.5}));
  EXPECT_EQ(read_window_size_constraints(json("{}")).value(), WindowSizeConstraints{});
  // A key that is present with the wrong type fails the whole read; it isn't treated as absent.
  auto bad = read_window_size_constraints(json(R"({"minWidth":"wide"})"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().text(), "JSON error: invalid type: string, expected a number in field `minWidth`");
}

}  // namespace
}  // namespace veyra::runtime
