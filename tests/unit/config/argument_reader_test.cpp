/*
 * Checks how command arguments are read from an IPC payload by means of a table, in which each row
 * ties a struct member to a JSON key. `read_arguments` returns either the filled struct or the
 * first failure. `read_arguments_from_bytes` covers calls whose payload is raw bytes and so has no
 * keys to look up. Errors carry the key and the cause but not the command, which
 * `argument_error_text` adds when it writes the message.
 */
#include "veyra/config/argument_reader.hpp"
#include "veyra/ipc/arguments.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace veyra::config {
namespace {

// A record with one argument of each shape a command needs.
struct ProbeArgs {
  std::string label;
  std::uint32_t event_id = 0;
  std::optional<double> width;
  std::vector<std::string> targets;
  std::optional<Theme> theme;
  boost::json::value payload;
};

// The order of the rows matters: when several arguments are wrong, the earlier row is the one
// reported. The JSON keys are spelled separately from the members, as `eventId` and `event_id`
// show.
constexpr std::array kProbeArgs{
    argument<&ProbeArgs::label>("label"),       argument<&ProbeArgs::event_id>("eventId"),
    argument<&ProbeArgs::width>("width"),       argument<&ProbeArgs::targets>("targets"),
    argument<&ProbeArgs::theme>("theme"),       argument<&ProbeArgs::payload>("payload"),
};

// Holds a valid value for every member that is not optional. `width` and `theme` are left out, so
// the text also serves as the case of absent optionals.
constexpr std::string_view kComplete = R"({"label":"main","eventId":7,"targets":["a"],"payload":{"x":1}})";

// The keys come in another order than the rows, and `other` has no row at all. 4294967295 is the
// largest value a 32-bit unsigned id can hold.
TEST(ArgumentReader, ReadsEachRowByItsKeyAndIgnoresOthers) {
  auto read = read_arguments(kProbeArgs, boost::json::parse(
      R"({"payload":[1,null],"width":12.5,"theme":"dark","other":true,"targets":["a","b"],"eventId":4294967295,"label":"main"})"));
  ASSERT_TRUE(read.has_value()) << ipc::argument_error_text(read.error(), "probe");
  EXPECT_EQ(read->label, "main");
  EXPECT_EQ(read->event_id, 4294967295u);
  EXPECT_EQ(read->width, 12.5);
  EXPECT_EQ(read->targets, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read->theme, Theme::Dark);
  EXPECT_EQ(read->payload, boost::json::parse("[1,null]"));

  auto optional_absent = read_arguments(kProbeArgs, boost::json::parse(kComplete));
  ASSERT_TRUE(optional_absent.has_value());
  EXPECT_EQ(optional_absent->width, std::nullopt);
  EXPECT_EQ(optional_absent->theme, std::nullopt);
}

TEST(ArgumentReader, EachFailureNamesTheKeyAndTheCommand) {
  struct Case {
    const char* name;
    std::string payload;
    const char* text;
  };
  // Starts from the complete payload and sets a single key, so the row under test is the only bad
  // one. The assignment replaces a key that is present, such as `label`, and adds one that is not,
  // such as `width`.
  auto with = [](std::string_view key, std::string_view json) {
    auto object = boost::json::parse(kComplete).as_object();
    object[key] = boost::json::parse(json);
    return boost::json::serialize(object);
  };
  // 4294967296 is one more than the id can hold and is reported as an invalid value, as is -1,
  // whereas 1.5 is an invalid type. An array payload is treated like an object without keys, so
  // its first required row is reported missing. For the list `["a",{}]` the message adds field
  // `1`, the zero-based index of the bad element.
  const std::vector<Case> cases{
      {"a missing required key", R"({"eventId":7,"targets":[],"payload":1})", "command probe missing required key label"},
      {"a payload that is not an object has no keys", "[\"main\",7]", "command probe missing required key label"},
      {"null for a required text", with("label", "null"),
       "invalid args `label` for command `probe`: invalid type: null, expected a string"},
      {"an id of 4294967296", with("eventId", "4294967296"),
       "invalid args `eventId` for command `probe`: invalid value: integer `4294967296`, expected an integer from 0 to "
       "4294967295"},
      {"a negative id", with("eventId", "-1"),
       "invalid args `eventId` for command `probe`: invalid value: integer `-1`, expected an integer from 0 to "
       "4294967295"},
      {"a fractional id", with("eventId", "1.5"),
       "invalid args `eventId` for command `probe`: invalid type: floating point, expected an integer from 0 to "
       "4294967295"},
      {"a text for an optional number", with("width", "\"wide\""),
       "invalid args `width` for command `probe`: invalid type: string, expected a number"},
      {"a list element of the wrong kind names its index", with("targets", R"(["a",{}])"),
       "invalid args `targets` for command `probe`: invalid type: object, expected a string in field `1`"},
      {"a number for a theme", with("theme", "1"),
       "invalid args `theme` for command `probe`: invalid type: integer, expected a string"},
      {"a missing key is found before a later bad one", R"({"eventId":"x"})", "command probe missing required key label"},
  };
  for (const auto& c : cases) {
    auto read = read_arguments(kProbeArgs, boost::json::parse(c.payload));
    ASSERT_FALSE(read.has_value()) << c.name;
    EXPECT_EQ(ipc::argument_error_text(read.error(), "probe"), c.text) << c.name;
  }
}

// A row with a key cannot be satisfied by bytes. Being optional does not help: the call fails
// instead of leaving the member unset.
TEST(ArgumentReader, ABytesPayloadFailsTheFirstKeyedRowRequiredOrNot) {
  auto read = read_arguments_from_bytes(kProbeArgs);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(ipc::argument_error_text(read.error(), "probe"),
            "command probe expected a value for key label but the IPC call used a bytes payload");

  struct OnlyOptional {
    std::optional<std::string> label;
  };
  constexpr std::array kOnlyOptional{argument<&OnlyOptional::label>("label")};
  // The table's only row is optional, which rules out a required row as the cause of the failure.
  auto optional = read_arguments_from_bytes(kOnlyOptional);
  ASSERT_FALSE(optional.has_value());
  EXPECT_EQ(ipc::argument_error_text(optional.error(), "is_maximized"),
            "command is_maximized expected a value for key label but the IPC call used a bytes payload");

  // No keyed row: nothing to read, so the defaults.
  struct UnnamedOptional {
    std::optional<std::string> value;
  };
  // An optional row without a key asks for nothing, so even a bytes payload yields the struct with
  // its defaults.
  constexpr std::array kUnnamedOptional{argument<&UnnamedOptional::value>("")};
  EXPECT_TRUE(read_arguments_from_bytes(kUnnamedOptional).has_value());
}

// The row itself is at fault here, not the payload, so a suitable text in the object does not
// help, and a bytes payload gives the very same error.
TEST(ArgumentReader, ARequiredRowWithoutAKeyNeverReads) {
  struct Unnamed {
    std::string value;
  };
  constexpr std::array kUnnamed{argument<&Unnamed::value>("")};
  auto read = read_arguments(kUnnamed, boost::json::parse(R"({"":"x"})"));
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(ipc::argument_error_text(read.error(), "probe"), "command probe has an argument with no name with a non-optional value");
  EXPECT_EQ(read_arguments_from_bytes(kUnnamed).error(), read.error());
}

TEST(ArgumentError, EveryKindHasItsText) {
  // `K` stands for the key, `C` for the command. The cause passed in below is the same for every
  // kind, but only `InvalidValue` puts it into the message.
  const std::map<ArgumentErrorKind, std::string> expected{
      {ArgumentErrorKind::UnnamedRequired, "command C has an argument with no name with a non-optional value"},
      {ArgumentErrorKind::BytesPayload, "command C expected a value for key K but the IPC call used a bytes payload"},
      {ArgumentErrorKind::MissingKey, "command C missing required key K"},
      {ArgumentErrorKind::InvalidValue, "invalid args `K` for command `C`: missing field `f`"},
  };
  // A kind that is added to the list without a text here makes the sizes differ, and the test
  // stops before `at` could throw for it.
  ASSERT_EQ(expected.size(), std::size(kAllArgumentErrorKinds));
  for (const auto kind : kAllArgumentErrorKinds) {
    ArgumentError error{kind, "K", make_error(ConfigErrorKind::MissingField, "f")};
    EXPECT_EQ(ipc::argument_error_text(error, "C"), expected.at(kind)) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace veyra::config
