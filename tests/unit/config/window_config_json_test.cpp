/*
 * Checks the JSON reader and writer of WindowConfig, field by field and as a whole. kSamples holds
 * one value per field, in field order, and window_config_keys gives the accepted spellings for the
 * same index; most tests of whole records combine the two. read_window_config takes a parsed
 * value, while read_window_config_text starts from raw text and so can also report syntax faults
 * and repeated keys. Failures are table driven: each ErrorCase pairs an input with its complete
 * message, grouped by the kind of fault.
 */
#include "veyra/config/window_config_json.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace veyra::config {
namespace {

namespace json = boost::json;

// A value different from the default for every field, in field order, written
// the way to_json writes it.
constexpr std::array<std::string_view, kWindowConfigFieldCount> kSamples{
    R"("other")",
    "false",
    R"("https://example.com/app/")",
    R"("agent/1.0")",
    "false",
    "true",
    "10.5",
    "20.0",
    "1280.0",
    "820.0",
    "720.0",
    "480.0",
    "2000.0",
    "1500.0",
    R"({"width":4,"height":5})",
    "false",
    "false",
    "false",
    "false",
    R"("Other Title")",
    "true",
    "false",
    "false",
    "true",
    "true",
    "false",
    "false",
    "true",
    "true",
    "true",
    "true",
    "true",
    R"("window-class")",
    R"("dark")",
    R"("overlay")",
    R"({"x":1.0,"y":2.0})",
    "true",
    "true",
    R"("tabs")",
    R"("--flag")",
    "false",
    R"({"effects":["mica","blur"],"state":"active","radius":4.0,"color":[1,2,3,4]})",
    "true",
    R"("main")",
    R"("http://proxy.local:8080/")",
    "true",
    "true",
    "true",
    "true",
    "[1,2,3,4]",
    R"("suspend")",
    "true",
    "false",
    "true",
    R"("/tmp/data")",
    "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]",
    R"("fluentOverlay")",
    R"("activity")",
    R"("creator")",
    R"("scene")",
    "false",
};

// Builds the object form of the samples under the first spelling of each key, the one that to_json
// writes, so the result can be compared directly with written output.
json::object all_samples_object() {
  json::object object;
  for (std::size_t i = 0; i < kSamples.size(); ++i) {
    // Sample i belongs to field i, so a new field needs its sample inserted at the same position;
    // otherwise later samples land under the wrong keys.
    object[window_config_keys(i)[0]] = json::parse(kSamples[i]);
  }
  return object;
}

// Gives a marker text for input that was accepted, so that a missing error shows up as a readable
// mismatch instead of an access to an absent error.
std::string error_of(std::string_view text) {
  auto result = read_window_config_text(text);
  return result ? std::string("<no error>") : result.error().message();
}

TEST(WindowConfigJson, AnEmptyObjectGivesTheDocumentedDefaults) {
  auto config = read_window_config_text("{}");
  ASSERT_TRUE(config.has_value());
  // This comparison would hold for whatever defaults the struct has, so the values that follow are
  // pinned one by one.
  EXPECT_EQ(*config, WindowConfig{});
  EXPECT_EQ(config->label, "main");
  EXPECT_EQ(config->title, "Veyra App");
  EXPECT_EQ(config->width, 800);
  EXPECT_EQ(config->height, 600);
  EXPECT_EQ(config->url, WebviewUrl::app("index.html"));
  EXPECT_TRUE(config->visible);
  EXPECT_TRUE(config->resizable);
  EXPECT_TRUE(config->decorations);
  EXPECT_TRUE(config->create);
  EXPECT_FALSE(config->min_width.has_value());
  EXPECT_EQ(config->title_bar_style, TitleBarStyle::Visible);
  EXPECT_EQ(config->scroll_bar_style, ScrollBarStyle::Default);
}

// Each spelling of each key sets exactly its own field and nothing else.
TEST(WindowConfigJson, EverySpellingOfEveryKeySetsItsField) {
  // Written out once as the baseline: each round changes a single key of a copy, so a spelling
  // that also touched another field would show up as a difference.
  const json::object defaults = to_json(WindowConfig{}).as_object();
  std::size_t spellings = 0;
  for (std::size_t i = 0; i < kWindowConfigFieldCount; ++i) {
    const auto keys = window_config_keys(i);
    ASSERT_FALSE(keys.empty()) << i;
    for (const std::string_view key : keys) {
      ++spellings;
      json::object input;
      // The sample must differ from the default, or a key that is accepted but ignored would go
      // unnoticed.
      input[key] = json::parse(kSamples[i]);
      auto config = read_window_config(input);
      ASSERT_TRUE(config.has_value()) << key << ": " << config.error().message();
      json::object expected = defaults;
      // Input may use any spelling, but output uses the first one, so the expected value goes
      // under keys[0] whichever key was read.
      expected[keys[0]] = json::parse(kSamples[i]);
      EXPECT_EQ(to_json(*config).as_object(), expected) << key;
    }
  }
  // The total over all fields catches a spelling that is added or lost, which the loop alone would
  // miss because it only visits the spellings it is given. It has to be updated together with the
  // key table.
  EXPECT_EQ(spellings, 97u);
}

TEST(WindowConfigJson, TheArrayFormHoldsAllValuesInFieldOrder) {
  // The object form serves as the reference: the array form carries no keys, so equal records
  // prove that the positions match the field order.
  auto from_object = read_window_config(all_samples_object());
  ASSERT_TRUE(from_object.has_value()) << from_object.error().message();

  json::array array;
  for (const auto sample : kSamples) array.push_back(json::parse(sample));
  auto from_array = read_window_config(array);
  ASSERT_TRUE(from_array.has_value()) << from_array.error().message();
  EXPECT_EQ(*from_array, *from_object);

  // One element fewer leaves 60. The array form has no optional tail, so the length is refused
  // before any default could fill the gap.
  array.pop_back();
  EXPECT_EQ(read_window_config(array).error().message(),
            "invalid length 60, expected struct WindowConfig with 61 elements");
  // Restores the length to 61 so that the next error comes from the value and not from the length.
  array.push_back(false);
  // Index 8 is the ninth field, width. The message names it by its key although the array has
  // none.
  array[8] = "wide";
  EXPECT_EQ(read_window_config(array).error().message(),
            "invalid type: string, expected a number in field `width`");
}

TEST(WindowConfigJson, WritingAndReadingBackGivesAnEqualRecord) {
  auto config = read_window_config(all_samples_object());
  ASSERT_TRUE(config.has_value());
  // Object comparison in Boost.JSON does not depend on key order, so this checks the keys and
  // values but not the order in which to_json writes them.
  EXPECT_EQ(to_json(*config).as_object(), all_samples_object());
  // Goes through serialized text this time, so number formatting and the text reader are part of
  // the round trip.
  auto again = read_window_config_text(json::serialize(to_json(*config)));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(*again, *config);
  // Absent optional fields are written as null and read back as absent.
  auto defaults = read_window_config(to_json(WindowConfig{}));
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(*defaults, WindowConfig{});
}

TEST(WindowConfigJson, AnUnknownKeyIsRefusedNamingItAndTheAcceptedKeys) {
  // The known key title comes first, and must not keep the unknown one after it from being
  // refused.
  const std::string message = error_of(R"({"title":"x","foo":1})");
  EXPECT_TRUE(message.starts_with("unknown field `foo`, expected one of `label`, `create`, `url`, `userAgent`, "
                                  "`user-agent`, `dragDropEnabled`"))
      << message;
  // Start and end are pinned separately, which shows that the list follows the field order without
  // repeating it in full here.
  EXPECT_TRUE(message.ends_with("`generalAutofillEnabled`, `general-autofill-enabled`")) << message;
  // This field has three spellings, and they must be listed next to each other.
  EXPECT_NE(message.find("`disableInputAccessoryView`, `disable-input-accessory-view`, `disable_input_accessory_view`"),
            std::string::npos);
}

// The name becomes part of the test's name, so it must be unique within its group and use only
// letters, digits and underscores. The views point at string literals, which outlive the
// registration of the parameters.
struct ErrorCase {
  const char* name;
  std::string_view json;
  std::string_view message;
};

class WindowConfigJsonErrors : public testing::TestWithParam<ErrorCase> {};

// The whole message is compared, including the `in field` ending that gives the path to the fault.
TEST_P(WindowConfigJsonErrors, AnswersTheErrorText) {
  EXPECT_EQ(error_of(GetParam().json), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Duplicates, WindowConfigJsonErrors,
    testing::Values(
        ErrorCase{"TwoSpellings", R"({"minWidth":1,"min-width":2})", "duplicate field `minWidth`"},
        ErrorCase{"TwoSpellingsSecondFirst", R"({"min-width":1,"minWidth":2})", "duplicate field `minWidth`"},
        ErrorCase{"ThirdSpelling", R"({"disable-input-accessory-view":true,"disable_input_accessory_view":true})",
                  "duplicate field `disableInputAccessoryView`"},
        ErrorCase{"LiteralRepeat", R"({"minWidth":1,"title":"t","minWidth":2})", "duplicate field `minWidth`"},
        ErrorCase{"LiteralRepeatOfSecondSpelling", R"({"min-width":1,"min-width":1})", "duplicate field `minWidth`"},
        ErrorCase{"RepeatWrittenWithAnEscape", R"({"minWidth":1,"min\u0057idth":2})", "duplicate field `minWidth`"},
        ErrorCase{"RepeatedUnknownKey", R"({"foo":1,"foo":2})",
                  "unknown field `foo`, expected one of `label`, `create`, `url`, `userAgent`, `user-agent`, "
                  "`dragDropEnabled`, `drag-drop-enabled`, `center`, `x`, `y`, `width`, `height`, `minWidth`, "
                  "`min-width`, `minHeight`, `min-height`, `maxWidth`, `max-width`, `maxHeight`, `max-height`, "
                  "`preventOverflow`, `prevent-overflow`, `resizable`, `maximizable`, `minimizable`, `closable`, "
                  "`title`, `fullscreen`, `focus`, `focusable`, `transparent`, `maximized`, `visible`, "
                  "`decorations`, `alwaysOnBottom`, `always-on-bottom`, `alwaysOnTop`, `always-on-top`, "
                  "`visibleOnAllWorkspaces`, `visible-on-all-workspaces`, `contentProtected`, "
                  "`content-protected`, `skipTaskbar`, `skip-taskbar`, `windowClassname`, `theme`, "
                  "`titleBarStyle`, `title-bar-style`, `trafficLightPosition`, `traffic-light-position`, "
                  "`hiddenTitle`, `hidden-title`, `acceptFirstMouse`, `accept-first-mouse`, `tabbingIdentifier`, "
                  "`tabbing-identifier`, `additionalBrowserArgs`, `additional-browser-args`, `shadow`, "
                  "`windowEffects`, `window-effects`, `incognito`, `parent`, `proxyUrl`, `proxy-url`, "
                  "`zoomHotkeysEnabled`, `zoom-hotkeys-enabled`, `browserExtensionsEnabled`, "
                  "`browser-extensions-enabled`, `useHttpsScheme`, `use-https-scheme`, `devtools`, "
                  "`backgroundColor`, `background-color`, `backgroundThrottling`, `background-throttling`, "
                  "`javascriptDisabled`, `javascript-disabled`, `allowLinkPreview`, `allow-link-preview`, "
                  "`disableInputAccessoryView`, `disable-input-accessory-view`, `disable_input_accessory_view`, "
                  "`dataDirectory`, `data-directory`, `dataStoreIdentifier`, `data-store-identifier`, "
                  "`scrollBarStyle`, `scroll-bar-style`, `activityName`, `activity-name`, "
                  "`createdByActivityName`, `created-by-activity-name`, `requestedBySceneIdentifier`, "
                  "`requested-by-scene-identifier`, `generalAutofillEnabled`, `general-autofill-enabled`"},
        ErrorCase{"RepeatInANestedRecord", R"({"trafficLightPosition":{"x":1,"x":2,"y":3}})",
                  "duplicate field `x` in field `trafficLightPosition`"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Faults in most fields end with the path to the value, with dots between the steps and positions
// counted from 0: the sixteenth byte is `dataStoreIdentifier.15`. URLs, colours and
// preventOverflow are the exception and give their own message without a path. Null is refused for
// fields that must have a value, such as title and visible. Variant names are matched with regard
// to case, so `Default` is not `default`.
INSTANTIATE_TEST_SUITE_P(
    ValueForms, WindowConfigJsonErrors,
    testing::Values(
        ErrorCase{"UrlNotAText", R"({"url":5})", "data did not match any variant of untagged enum WebviewUrlDeserializer"},
        ErrorCase{"ColourOfNoForm", R"({"backgroundColor":[1,2]})", "data did not match any variant of untagged enum InnerColor"},
        ErrorCase{"ColourTextOfWrongLength", R"({"background-color":"#12"})",
                  "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        ErrorCase{"ColourTextWithBadDigit", R"({"backgroundColor":"#ggg"})", "invalid digit found in string"},
        ErrorCase{"PreventOverflowOfNoForm", R"({"preventOverflow":"yes"})",
                  "data did not match any variant of untagged enum PreventOverflowConfig"},
        ErrorCase{"WrongType", R"({"width":"wide"})", "invalid type: string, expected a number in field `width`"},
        ErrorCase{"NullForARequiredValue", R"({"title":null})", "invalid type: null, expected a string in field `title`"},
        ErrorCase{"NullForABool", R"({"visible":null})", "invalid type: null, expected a boolean in field `visible`"},
        ErrorCase{"ShortDataStoreIdentifier", R"({"dataStoreIdentifier":[1,2,3]})",
                  "invalid length 3, expected an array of 16 bytes in field `dataStoreIdentifier`"},
        ErrorCase{"DataStoreByteOutOfRange", R"({"dataStoreIdentifier":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})",
                  "invalid value: integer `256`, expected an integer from 0 to 255 in field `dataStoreIdentifier.15`"},
        ErrorCase{"UnknownEffect", R"({"windowEffects":{"effects":["glass"]}})",
                  "unknown variant `glass`, expected one of `appearanceBased`, `light`, `dark`, `mediumLight`, "
                  "`ultraDark`, `titlebar`, `selection`, `menu`, `popover`, `sidebar`, `headerView`, `sheet`, "
                  "`windowBackground`, `hudWindow`, `fullScreenUI`, `tooltip`, `contentBackground`, "
                  "`underWindowBackground`, `underPageBackground`, `mica`, `micaDark`, `micaLight`, `tabbed`, "
                  "`tabbedDark`, `tabbedLight`, `blur`, `acrylic` in field `windowEffects.effects.0`"},
        ErrorCase{"EffectsWithoutTheList", R"({"windowEffects":{"radius":2}})",
                  "missing field `effects` in field `windowEffects`"},
        ErrorCase{"PositionMissingY", R"({"trafficLightPosition":{"x":1}})",
                  "missing field `y` in field `trafficLightPosition`"},
        ErrorCase{"PositionWithUnknownKey", R"({"trafficLightPosition":{"x":1,"y":2,"z":3}})",
                  "unknown field `z`, expected one of `x`, `y` in field `trafficLightPosition`"},
        ErrorCase{"PositionArrayTooLong", R"({"trafficLightPosition":[1,2,3]})",
                  "invalid length 3, expected struct LogicalPosition with 2 elements in field `trafficLightPosition`"},
        ErrorCase{"UnknownScrollBarStyle", R"({"scrollBarStyle":"Default"})",
                  "unknown variant `Default`, expected one of `default`, `fluentOverlay` in field `scrollBarStyle`"},
        ErrorCase{"ProxyUrlNotAbsolute", R"({"proxyUrl":"proxy.local"})",
                  "invalid value: a text that is not an absolute URL, expected a URL in field `proxyUrl`"},
        ErrorCase{"ThemeNotAText", R"({"theme":1})", "invalid type: integer, expected a string in field `theme`"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Numbers too large for a double read as infinity; NaN cannot be written in
// JSON but a value built in code can hold it. Neither may reach a record: NaN
// is not equal to itself, and neither writes back as JSON.
INSTANTIATE_TEST_SUITE_P(
    Numbers, WindowConfigJsonErrors,
    testing::Values(
        ErrorCase{"InfiniteWidth", R"({"width":2e308})",
                  "invalid value: floating point `inf`, expected a finite number in field `width`"},
        ErrorCase{"NegativeInfiniteX", R"({"x":-2e308})",
                  "invalid value: floating point `-inf`, expected a finite number in field `x`"},
        ErrorCase{"InfiniteY", R"({"y":1E400})",
                  "invalid value: floating point `inf`, expected a finite number in field `y`"},
        ErrorCase{"InfiniteMaxWidth", R"({"maxWidth":1e400})",
                  "invalid value: floating point `inf`, expected a finite number in field `maxWidth`"},
        ErrorCase{"InfinitePositionX", R"({"trafficLightPosition":{"x":2e308,"y":0}})",
                  "invalid value: floating point `inf`, expected a finite number in field `trafficLightPosition.x`"},
        ErrorCase{"InfinitePositionInArrayForm", R"({"trafficLightPosition":[0,-9e999]})",
                  "invalid value: floating point `-inf`, expected a finite number in field `trafficLightPosition.y`"},
        ErrorCase{"InfiniteEffectRadius", R"({"windowEffects":{"effects":[],"radius":2e308}})",
                  "invalid value: floating point `inf`, expected a finite number in field `windowEffects.radius`"},
        ErrorCase{"NegativeWidth", R"({"width":-1})",
                  "invalid value: integer `-1`, expected a number not below 0 in field `width`"},
        ErrorCase{"NegativeHeight", R"({"height":-0.5})",
                  "invalid value: floating point `-0.5`, expected a number not below 0 in field `height`"},
        ErrorCase{"NegativeMinWidth", R"({"min-width":-10})",
                  "invalid value: integer `-10`, expected a number not below 0 in field `minWidth`"},
        ErrorCase{"NegativeMinHeight", R"({"minHeight":-1e3})",
                  "invalid value: floating point `-1000`, expected a number not below 0 in field `minHeight`"},
        ErrorCase{"NegativeMaxWidth", R"({"maxWidth":-1})",
                  "invalid value: integer `-1`, expected a number not below 0 in field `maxWidth`"},
        ErrorCase{"NegativeMaxHeight", R"({"max-height":-1})",
                  "invalid value: integer `-1`, expected a number not below 0 in field `maxHeight`"},
        ErrorCase{"NegativeEffectRadius", R"({"windowEffects":{"effects":[],"radius":-2}})",
                  "invalid value: integer `-2`, expected a number not below 0 in field `windowEffects.radius`"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });


// This goes through read_window_config with a value built in code, since JSON text has no way to
// write NaN. It covers a required number, an optional one, an array element and a member of a
// nested object.
TEST(WindowConfigJson, NaNInAValueBuiltInCodeIsRefusedWhereverANumberGoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    // The nested braces make an object here: Boost.JSON reads a list of pairs that each start with
    // a string as keys and values.
    boost::json::value config;
    std::string_view message;
  } cases[] = {
      {{{"width", nan}}, "invalid value: floating point `nan`, expected a finite number in field `width`"},
      {{{"x", nan}}, "invalid value: floating point `nan`, expected a finite number in field `x`"},
      {{{"trafficLightPosition", boost::json::array{0, nan}}},
       "invalid value: floating point `nan`, expected a finite number in field `trafficLightPosition.y`"},
      {{{"windowEffects", {{"effects", boost::json::array{}}, {"radius", nan}}}},
       "invalid value: floating point `nan`, expected a finite number in field `windowEffects.radius`"},
  };
  for (const auto& c : cases) {
    auto config = read_window_config(c.config);
    // A plain EXPECT would go on to ask a successful result for its error, so the test stops here
    // instead.
    ASSERT_FALSE(config.has_value()) << boost::json::serialize(c.config);
    EXPECT_EQ(config.error().message(), c.message);
  }
}

TEST(WindowConfigJson, NumbersAreReadExactlySoThatTheyWriteBackToTheSameRecord) {
  // `3e303` and `0E8887777` are texts the JSON library alone reads wrongly (a
  // neighbour of the nearest double, and NaN).
  auto config = read_window_config_text(R"({"width":3e303,"height":0E8887777,"x":0.1,"y":-2.5e-300})");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  // Exact comparison is intended: the reader must give the same nearest double that the compiler
  // gives for the literal, so a result one step away has to fail.
  EXPECT_EQ(config->width, 3e303);
  // Zero times any power of ten is zero, so even an enormous exponent must not turn the value into
  // infinity or NaN.
  EXPECT_EQ(config->height, 0);
  EXPECT_EQ(config->x, 0.1);
  EXPECT_EQ(config->y, -2.5e-300);
  // The written text must carry enough digits to find the same double again, or the two records
  // would differ.
  auto again = read_window_config_text(boost::json::serialize(to_json(*config)));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(*again, *config);
}

TEST(WindowConfigJson, PositionsMayBeNegativeAndSizesZero) {
  // Coordinates may lie left of or above the origin, so they take any finite number. For sizes and
  // the radius 0 is the lowest value allowed, as the Numbers group shows that -1 is refused. The
  // text is split into two raw strings that the compiler joins.
  auto config = read_window_config_text(
      R"({"x":-20,"y":-0.5,"width":0,"height":0,"minWidth":0,"trafficLightPosition":[-1,-2],)"
      R"("windowEffects":{"effects":[],"radius":0}})");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->x, -20);
  EXPECT_EQ(config->y, -0.5);
  EXPECT_EQ(config->width, 0);
  // Zero must be written as a number and not as null, or the minWidth of 0 would come back as
  // absent.
  auto again = read_window_config(to_json(*config));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *config);
}

// Covers input that fails as a whole, before any field is looked at. Offsets count from 0:
// `{"width":` is 9 characters long, so reading stops at offset 9, and in `{} x` the stray letter
// is at offset 3, after the blank. An empty text is incomplete JSON and not an empty
// configuration.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowConfigJsonErrors,
    testing::Values(
        ErrorCase{"AText", R"("main")", "invalid type: string, expected struct WindowConfig"},
        ErrorCase{"Null", "null", "invalid type: null, expected struct WindowConfig"},
        ErrorCase{"AShortArray", "[1,2]", "invalid length 2, expected struct WindowConfig with 61 elements"},
        ErrorCase{"Truncated", R"({"width":)", "invalid JSON: incomplete JSON at offset 9"},
        ErrorCase{"TrailingText", "{} x", "invalid JSON: unexpected trailing characters at offset 3"},
        ErrorCase{"Empty", "", "invalid JSON: incomplete JSON at offset 0"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WindowConfigJson, NullReadsAsAbsentForOptionalFields) {
  // These four fields are optional, so null means the same as leaving the key out, and the record
  // equals the default one. A required field such as title refuses null.
  auto config = read_window_config_text(R"({"x":null,"theme":null,"backgroundColor":null,"devtools":null})");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(*config, WindowConfig{});
}

TEST(WindowConfigJson, KeysOfNestedObjectsAreNotTopLevelKeys) {
  // The keys x and y occur at both levels. The search for repeated keys must treat each object by
  // itself, or this valid text would be refused as holding duplicates.
  auto config = read_window_config_text(R"({"x":1,"y":2,"trafficLightPosition":{"x":3,"y":4}})");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->traffic_light_position, (LogicalPosition{3, 4}));
  // The outer value must not be overwritten by the nested 3, which was read later.
  EXPECT_EQ(config->x, 1);
}

// Every cut of a valid document, and deep nesting, answers an error without
// crashing; only the whole text reads.
TEST(WindowConfigJson, MalformedTextNeverCrashes) {
  const std::string text = json::serialize(all_samples_object());
  // The text is one object, so each shorter piece lacks its closing brace and cannot be valid. The
  // bound leaves out the full length, which is checked after the loop.
  for (std::size_t n = 0; n < text.size(); ++n) {
    EXPECT_FALSE(read_window_config_text(std::string_view(text).substr(0, n)).has_value()) << n;
  }
  EXPECT_TRUE(read_window_config_text(text).has_value());
  // Ten thousand open brackets would be a risk for a reader that recurses without a limit. Only
  // the start of the message is fixed, as the reason given after it does not matter here.
  EXPECT_TRUE(error_of(std::string(10000, '[')).starts_with("invalid JSON: "));
  EXPECT_TRUE(error_of(R"({"title":"\ud800"})").starts_with("invalid JSON: "));
}

}  // namespace
}  // namespace veyra::config
