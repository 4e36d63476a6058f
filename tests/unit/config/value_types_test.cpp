/*
 * Checks the small value types used in window settings: colours, themes, overflow margins,
 * positions, effects and URLs. Each case feeds a text or a parsed JSON value to a reader and
 * compares either the value or the exact error message. Where a type can also be written, the
 * result is read back and must equal the first value. Types that accept several JSON shapes answer
 * one common message when no shape fits, so the tables mark such input with nullopt instead of
 * repeating the message.
 */
#include "veyra/config/absolute_url.hpp"
#include "veyra/config/color.hpp"
#include "veyra/config/color_json.hpp"
#include "veyra/config/logical_position.hpp"
#include "veyra/config/prevent_overflow.hpp"
#include "veyra/config/webview_url.hpp"
#include "veyra/config/window_effects.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/config/window_styles_json.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace veyra::config {
namespace {

namespace json = boost::json;

// These messages are compared in full, so a change of wording in the readers has to be made here
// too.
constexpr std::string_view kLengthError =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
constexpr std::string_view kDigitError = "invalid digit found in string";
constexpr std::string_view kInnerColorError = "data did not match any variant of untagged enum InnerColor";

// Reduces a result to one string, so that a wrongly accepted input shows up as `ok` in the failure
// output instead of needing a separate check.
template <typename T>
std::string outcome(const std::expected<T, ConfigError>& result) {
  return result ? std::string("ok") : result.error().message();
}

TEST(ColorFromText, ReadsEachLengthIgnoringBlanksAndCase) {
  struct Case {
    std::string_view text;
    Color color;
  };
  // Three digits are doubled one by one, so `abc` becomes aa, bb, cc. Without an alpha pair the
  // colour is opaque, 0xff; with eight digits the last pair is alpha, as in `#01020304` with alpha
  // 4. Blanks around the text and the `#` are optional.
  const Case cases[] = {
      {"  #abc \t", {0xaa, 0xbb, 0xcc, 0xff}},
      {"ABC", {0xaa, 0xbb, 0xcc, 0xff}},
      {"#aAbBcC", {0xaa, 0xbb, 0xcc, 0xff}},
      {"#01020304", {1, 2, 3, 4}},
      {"FfFfFf00", {255, 255, 255, 0}},
  };
  for (const auto& c : cases) {
    auto color = color_from_text(c.text);
    ASSERT_TRUE(color.has_value()) << c.text;
    EXPECT_EQ(*color, c.color) << c.text;
  }
}

TEST(ColorFromText, RefusesOtherLengthsAndBadDigits) {
  // The length is judged first, after one `#` is taken off, so `##abc` counts as four characters.
  // `# ab` has a valid length of three and then fails on the blank. `+1+2+3` has six characters
  // and guards against a number parser that would take `+1` as a value. The last text is three
  // two-byte characters, which must give an error and not be cut in the middle.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"#ab", kLengthError},   {"", kLengthError},       {"#", kLengthError},
      {"##abc", kLengthError}, {"#abcd", kLengthError},  {"#1234567", kLengthError},
      {"#ggg", kDigitError},   {"12345z", kDigitError},  {"+1+2+3", kDigitError},
      {"# ab", kDigitError},   {"\xc3\xa9\xc3\xa9\xc3\xa9", kDigitError},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(outcome(color_from_text(text)), message) << text;
  }
}

TEST(ColorJson, AcceptsTextArraysAndObjectsInOrder) {
  // Arrays hold red, green, blue and an optional alpha, while objects may name them in any order
  // but accept no other key. Components are integers from 0 to 255, so 256, -1 and even 3.0 are
  // refused.
  const std::pair<std::string_view, std::optional<Color>> cases[] = {
      {R"("#102030")", Color{0x10, 0x20, 0x30, 255}},
      {"[1,2,3]", Color{1, 2, 3, 255}},
      {"[1,2,3,4]", Color{1, 2, 3, 4}},
      {R"({"red":1,"green":2,"blue":3})", Color{1, 2, 3, 255}},
      {R"({"alpha":9,"blue":3,"green":2,"red":1})", Color{1, 2, 3, 9}},
      {"[1,2]", std::nullopt},
      {"[1,2,3,4,5]", std::nullopt},
      {"[1,2,256]", std::nullopt},
      {"[1,2,-1]", std::nullopt},
      {"[1,2,3.0]", std::nullopt},
      {R"({"red":1,"green":2})", std::nullopt},
      {R"({"red":1,"green":2,"blue":3,"tint":4})", std::nullopt},
      {"7", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto color = read_color(json::parse(text));
    if (expected) {
      ASSERT_TRUE(color.has_value()) << text << ": " << color.error().message();
      EXPECT_EQ(*color, *expected) << text;
      // Whatever form the colour was read from, writing and reading it again must give the same
      // value.
      EXPECT_EQ(read_color(to_json(*color)), color) << text;
    } else {
      EXPECT_EQ(outcome(color), kInnerColorError) << text;
    }
  }
  // A text keeps its own error.
  EXPECT_EQ(outcome(read_color(json::parse(R"("#12")"))), kLengthError);
}

TEST(ThemeAndTitleBarStyle, CompareTextsWithoutRegardToCase) {
  EXPECT_EQ(theme_from_text("dark"), Theme::Dark);
  EXPECT_EQ(theme_from_text("DaRK"), Theme::Dark);
  EXPECT_EQ(theme_from_text("light"), Theme::Light);
  // Unknown texts are not errors: the theme falls back to Light and the title bar style to
  // Visible. The whole text has to match, so `darker` does not count as dark.
  EXPECT_EQ(theme_from_text("darker"), Theme::Light);
  EXPECT_EQ(theme_from_text(""), Theme::Light);
  EXPECT_EQ(to_text(Theme::Dark), "dark");
  EXPECT_EQ(to_text(Theme::Light), "light");
  // The fallback covers texts only; a value of another JSON type is refused.
  EXPECT_EQ(outcome(read_theme(json::value(true))), "invalid type: boolean, expected a string");

  EXPECT_EQ(title_bar_style_from_text("OVERLAY"), TitleBarStyle::Overlay);
  EXPECT_EQ(title_bar_style_from_text("Transparent"), TitleBarStyle::Transparent);
  EXPECT_EQ(title_bar_style_from_text("visible"), TitleBarStyle::Visible);
  EXPECT_EQ(title_bar_style_from_text("floating"), TitleBarStyle::Visible);
  for (const auto style : {TitleBarStyle::Visible, TitleBarStyle::Transparent, TitleBarStyle::Overlay}) {
    EXPECT_EQ(read_title_bar_style(to_json(style)), style);
  }
}

TEST(PreventOverflow, ReadsTheFlagTheArrayAndTheObject) {
  // A flag, a pair of width and height, or an object with both is accepted. 4294967295 is the
  // largest unsigned 32-bit value and 4294967296 is one past it, so the second must fail rather
  // than wrap to 0. The number 1 does not stand in for true.
  const std::pair<std::string_view, std::optional<PreventOverflowConfig>> cases[] = {
      {"true", PreventOverflowConfig{true}},
      {"false", PreventOverflowConfig{false}},
      {"[10,20]", PreventOverflowConfig{PreventOverflowMargin{10, 20}}},
      {R"({"height":20,"width":10})", PreventOverflowConfig{PreventOverflowMargin{10, 20}}},
      {"[4294967295,0]", PreventOverflowConfig{PreventOverflowMargin{4294967295u, 0}}},
      {"[4294967296,0]", std::nullopt},
      {"[10]", std::nullopt},
      {"[10,20,30]", std::nullopt},
      {"[-1,20]", std::nullopt},
      {"[1.5,20]", std::nullopt},
      {R"({"width":10})", std::nullopt},
      {R"({"width":10,"height":20,"depth":1})", std::nullopt},
      {R"("yes")", std::nullopt},
      {"1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto config = read_prevent_overflow(json::parse(text));
    if (expected) {
      ASSERT_TRUE(config.has_value()) << text;
      EXPECT_EQ(*config, *expected) << text;
      // The record must come back in the same alternative, flag or margin, since the comparison
      // covers which one is held.
      EXPECT_EQ(read_prevent_overflow(to_json(*config)), config) << text;
    } else {
      EXPECT_EQ(outcome(config), "data did not match any variant of untagged enum PreventOverflowConfig") << text;
    }
  }
}

TEST(RecordForms, PositionMarginAndEffectsReadObjectsAndArrays) {
  // The integer -2 is accepted where a floating point value is stored, so callers need not write
  // -2.0.
  EXPECT_EQ(read_logical_position(json::parse("[1.5,-2]")), (LogicalPosition{1.5, -2}));
  EXPECT_EQ(read_logical_position(json::parse(R"({"y":2,"x":1})")), (LogicalPosition{1, 2}));
  // The message names the field, because a record has a single form per key and the reader knows
  // where it failed.
  EXPECT_EQ(outcome(read_logical_position(json::parse(R"({"x":"1","y":2})"))),
            "invalid type: string, expected a number in field `x`");
  EXPECT_EQ(read_prevent_overflow_margin(json::parse("[3,4]")), (PreventOverflowMargin{3, 4}));

  // In array form the elements are effects, state, radius and colour, in that order. A missing
  // value needs a null to hold its place: the null here leaves radius unset, while an array with
  // just the first element is refused for its length.
  auto effects = read_window_effects(json::parse(R"([["hudWindow","fullScreenUI"],"inactive",null,"#fff"])"));
  ASSERT_TRUE(effects.has_value()) << effects.error().message();
  EXPECT_EQ(effects->effects, (std::vector<WindowEffect>{WindowEffect::HudWindow, WindowEffect::FullScreenUi}));
  EXPECT_EQ(effects->state, WindowEffectState::Inactive);
  EXPECT_FALSE(effects->radius.has_value());
  EXPECT_EQ(effects->color, (Color{255, 255, 255, 255}));
  EXPECT_EQ(read_window_effects(to_json(*effects)), effects);
  EXPECT_EQ(outcome(read_window_effects(json::parse(R"([["blur"]])"))),
            "invalid length 1, expected struct WindowEffectsConfig with 4 elements");
}

TEST(WindowEffectNames, EveryNameReadsBackToItsEffect) {
  // The loop relies on the enumerators running from 0 without gaps and on Acrylic being the last.
  // An effect added after it would not be tested until this bound is moved.
  for (int i = 0; i <= static_cast<int>(WindowEffect::Acrylic); ++i) {
    const auto effect = static_cast<WindowEffect>(i);
    EXPECT_EQ(read_window_effect(json::value(to_text(effect))), effect) << to_text(effect);
  }
  // The round trip would also pass if a name were misspelt in both directions, so some exact names
  // are pinned here.
  EXPECT_EQ(to_text(WindowEffect::FullScreenUi), "fullScreenUI");
  EXPECT_EQ(to_text(WindowEffect::UnderPageBackground), "underPageBackground");
  EXPECT_EQ(to_text(WindowEffectState::FollowsWindowActiveState), "followsWindowActiveState");
  EXPECT_EQ(to_text(BackgroundThrottlingPolicy::Throttle), "throttle");
  EXPECT_EQ(to_text(ScrollBarStyle::FluentOverlay), "fluentOverlay");
}

TEST(WebviewUrl, ClassifiesTextsByScheme) {
  using Kind = WebviewUrl::Kind;
  struct Case {
    std::string_view text;
    Kind kind;
    std::string_view stored;
  };
  const Case cases[] = {
      {"https://dev.example.app/", Kind::External, "https://dev.example.app/"},
      {"HTTP://Example.COM", Kind::External, "http://example.com/"},
      {"http://user@host:8080/a?b#c", Kind::External, "http://user@host:8080/a?b#c"},
      {"veyra://localhost", Kind::CustomProtocol, "veyra://localhost"},
      {"about:blank", Kind::CustomProtocol, "about:blank"},
      {"index.html", Kind::App, "index.html"},
      {"/settings/page.html", Kind::App, "/settings/page.html"},
      {"https://", Kind::App, "https://"},
      {"https://bad host/", Kind::App, "https://bad host/"},
      {"1http://x/", Kind::App, "1http://x/"},
      {"", Kind::App, ""},
  };
  for (const auto& c : cases) {
    auto url = read_webview_url(json::value(c.text));
    ASSERT_TRUE(url.has_value()) << c.text;
    EXPECT_EQ(url->kind, c.kind) << c.text;
    EXPECT_EQ(url->text, c.stored) << c.text;
  }
  EXPECT_EQ(WebviewUrl{}, WebviewUrl::app("index.html"));
  // As any text gives some kind of URL, only values that are not texts can fail.
  for (const auto* text : {"5", "null", "[\"https://a.b/\"]", "{}"}) {
    EXPECT_EQ(outcome(read_webview_url(json::parse(text))),
              "data did not match any variant of untagged enum WebviewUrlDeserializer")
        << text;
  }
}

TEST(AbsoluteUrl, GivesTheLowerCaseSchemeAndTheHref) {
  // Surrounding blanks are dropped and the scheme is lowered, in the href as well as in the
  // separate field. The part after the colon needs no slashes.
  EXPECT_EQ(parse_absolute_url(" Veyra+Ext.1:rest "), (AbsoluteUrl{"veyra+ext.1", "veyra+ext.1:rest"}));
  EXPECT_EQ(parse_absolute_url("https://A.b:443"), (AbsoluteUrl{"https", "https://a.b/"}));  // default port dropped
  // A port with a letter, a text without a colon and an empty scheme each give no value.
  EXPECT_FALSE(parse_absolute_url("https://a.b:44x/").has_value());
  EXPECT_FALSE(parse_absolute_url("no-colon").has_value());
  EXPECT_FALSE(parse_absolute_url(":x").has_value());
}

}  // namespace
}  // namespace veyra::config
