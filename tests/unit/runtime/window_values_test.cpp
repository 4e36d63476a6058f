#include "veyra/runtime/window_values.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace veyra::runtime {
namespace {

boost::json::value json(std::string_view text) { return boost::json::parse(text); }

TEST(WindowValues, CursorIconsIgnoreCaseAndFallBackToDefault) {
  EXPECT_EQ(cursor_icon_from_text("Hand"), CursorIcon::Hand);
  EXPECT_EQ(cursor_icon_from_text("NWSERESIZE"), CursorIcon::NwseResize);
  EXPECT_EQ(cursor_icon_from_text("rowresize"), CursorIcon::RowResize);
  EXPECT_EQ(cursor_icon_from_text("pointer"), CursorIcon::Default);
  EXPECT_EQ(read_cursor_icon(json("\"ZoomIn\"")).value(), CursorIcon::ZoomIn);
  EXPECT_FALSE(read_cursor_icon(json("3")).has_value());
}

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

TEST(WindowValues, SizeConstraintsTakeTheirOptionalKeys) {
  EXPECT_EQ(read_window_size_constraints(json(R"({"minWidth":720,"maxHeight":900.5})")).value(),
            (WindowSizeConstraints{720, std::nullopt, std::nullopt, 900.5}));
  EXPECT_EQ(read_window_size_constraints(json("{}")).value(), WindowSizeConstraints{});
  auto bad = read_window_size_constraints(json(R"({"minWidth":"wide"})"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().text(), "JSON error: invalid type for `minWidth`: expected a number");
}

}  // namespace
}  // namespace veyra::runtime
