// Every number a page can put into a window or webview value, against the
// numbers that break arithmetic: each is refused with the argument text or
// held to a range the toolkit can take, never converted out of range (the
// sanitizer build checks the conversions).

#include "veyra/runtime/page_geometry.hpp"
#include "veyra/webview/webview_rules.hpp"

#include <boost/json/value.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace veyra {
namespace {

using boost::json::value;
using runtime::Position;
using runtime::Size;

// A hostile number as JSON: NaN and infinity cannot be written in JSON text
// but a reader must not rely on that.
struct Number {
  const char* name;
  value json;
};

const Number kNumbers[] = {
    {"1e308", value(1e308)},
    {"NaN", value(std::numeric_limits<double>::quiet_NaN())},
    {"infinity", value(std::numeric_limits<double>::infinity())},
    {"-1", value(std::int64_t{-1})},
    {"2^31", value(std::int64_t{2147483648})},
    {"2^32", value(std::int64_t{4294967296})},
};

std::string settled(const Position& p) {
  const auto clamped = runtime::clamp_to_display(p);
  if (const auto* ph = std::get_if<PhysicalPosition<std::int32_t>>(&clamped)) return fmt::format("{},{}", ph->x, ph->y);
  const auto& l = std::get<LogicalPosition<double>>(clamped);
  return fmt::format("{},{}", l.x, l.y);
}
std::string settled(const Size& s) {
  const auto clamped = runtime::clamp_to_display(s);
  if (const auto* ph = std::get_if<PhysicalSize<std::uint32_t>>(&clamped)) return fmt::format("{}x{}", ph->width, ph->height);
  const auto& l = std::get<LogicalSize<double>>(clamped);
  return fmt::format("{}x{}", l.width, l.height);
}
std::string settled(const runtime::PixelLength& n) {
  if (const auto* ph = std::get_if<std::int32_t>(&n)) return fmt::format("{}", *ph);
  return fmt::format("{}", std::get<double>(n));
}
std::string settled(double zoom) { return fmt::format("{}", zoom); }

template <typename Result>
std::string run(const std::expected<Result, config::ConfigError>& r) {
  return r ? settled(*r) : "refused";
}

// One numeric form: the JSON a page sends with the number in it, read and settled.
struct Form {
  const char* name;
  std::string (*read)(const value& n);
  // Expected outcome per number, in the order of kNumbers.
  std::array<const char*, 6> outcomes;
};

const Form kForms[] = {
    {"physical position x",
     [](const value& n) { return run(runtime::read_position(value{{"Physical", {{"x", n}, {"y", 0}}}})); },
     {"refused", "refused", "refused", "-1,0", "refused", "refused"}},
    {"physical position y as an array",
     [](const value& n) { return run(runtime::read_position(value{{"Physical", boost::json::array{0, n}}})); },
     {"refused", "refused", "refused", "0,-1", "refused", "refused"}},
    {"logical position x",
     [](const value& n) { return run(runtime::read_position(value{{"Logical", {{"x", n}, {"y", 0}}}})); },
     {"32767,0", "refused", "refused", "-1,0", "32767,0", "32767,0"}},
    {"physical size width",
     [](const value& n) { return run(runtime::read_size(value{{"Physical", {{"width", n}, {"height", 1}}}})); },
     {"refused", "refused", "refused", "refused", "32767x1", "refused"}},
    {"physical size height as an array",
     [](const value& n) { return run(runtime::read_size(value{{"Physical", boost::json::array{1, n}}})); },
     {"refused", "refused", "refused", "refused", "1x32767", "refused"}},
    {"logical size width",
     [](const value& n) { return run(runtime::read_size(value{{"Logical", {{"width", n}, {"height", 1}}}})); },
     {"32767x1", "refused", "refused", "0x1", "32767x1", "32767x1"}},
    {"physical pixel length", [](const value& n) { return run(runtime::read_pixel_length(value{{"Physical", n}})); },
     {"refused", "refused", "refused", "-1", "refused", "refused"}},
    {"logical pixel length", [](const value& n) { return run(runtime::read_pixel_length(value{{"Logical", n}})); },
     {"1e+308", "refused", "refused", "-1", "2147483648", "4294967296"}},
    {"zoom factor", [](const value& n) { return run(webview::read_zoom_factor(n)); },
     {"100", "refused", "refused", "refused", "100", "100"}},
};

TEST(HostileNumbers, EveryNumericFormRefusesOrHoldsEachNumber) {
  for (const auto& form : kForms) {
    for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
      EXPECT_EQ(form.read(kNumbers[i].json), form.outcomes[i]) << form.name << " = " << kNumbers[i].name;
    }
  }
}

TEST(HostileNumbers, PixelLengthLimitsAreHeldWhenConverted) {
  runtime::SizeConstraintsForm form;
  form.min_width = runtime::PixelLength{1e308};
  form.max_width = runtime::PixelLength{std::int32_t{2147483647}};
  form.min_height = runtime::PixelLength{-1.0};
  const auto limits = runtime::to_logical_limits(form, 1.0);
  EXPECT_EQ(limits.min_width, 32767.0);
  EXPECT_EQ(limits.max_width, 32767.0);
  EXPECT_EQ(limits.min_height, 0.0);
}

TEST(HostileNumbers, ZoomAtOrBelowZeroIsRefusedWithItsText) {
  auto zero = webview::read_zoom_factor(value(0));
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message(), "invalid value: integer `0`, expected a zoom factor above 0");
  EXPECT_EQ(webview::read_zoom_factor(value(1.5)).value(), 1.5);
}

}  // namespace
}  // namespace veyra
