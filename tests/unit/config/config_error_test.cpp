/*
 * Checks the display text of configuration errors and how the path of the offending field is put
 * together. An error consists of a kind, a subject, a detail and a field path, and the kind
 * decides which of these appear in the message.
 */
#include "veyra/config/config_error.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace veyra::config {
namespace {

// Every kind's display text, with "S" as subject, "D" as detail and "f" as the
// field path.
TEST(ConfigError, EveryKindHasItsText) {
  // Some texts use all the parts, some only one, and the fixed ones none. The syntax error, for
  // instance, shows the detail but leaves out the field path.
  const std::map<ConfigErrorKind, std::string> expected{
      {ConfigErrorKind::Syntax, "invalid JSON: D"},
      {ConfigErrorKind::UnknownField, "unknown field `S`, expected one of D in field `f`"},
      {ConfigErrorKind::DuplicateField, "duplicate field `S` in field `f`"},
      {ConfigErrorKind::MissingField, "missing field `S` in field `f`"},
      {ConfigErrorKind::InvalidType, "invalid type: S, expected D in field `f`"},
      {ConfigErrorKind::InvalidLength, "invalid length S, expected D in field `f`"},
      {ConfigErrorKind::InvalidValue, "invalid value: S, expected D in field `f`"},
      {ConfigErrorKind::UnknownVariant, "unknown variant `S`, expected one of D in field `f`"},
      {ConfigErrorKind::WebviewUrlNoVariant, "data did not match any variant of untagged enum WebviewUrlDeserializer"},
      {ConfigErrorKind::ColorNoVariant, "data did not match any variant of untagged enum InnerColor"},
      {ConfigErrorKind::ColorHexLength,
       "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
      {ConfigErrorKind::ColorHexDigit, "invalid digit found in string"},
      {ConfigErrorKind::PreventOverflowNoVariant,
       "data did not match any variant of untagged enum PreventOverflowConfig"},
      {ConfigErrorKind::InvalidVersion, "invalid semantic version `S`: D"},
      {ConfigErrorKind::StartingBinarySymlink,
       "StartingBinary found current_exe() that contains a symlink on a non-allowed platform: S"},
      {ConfigErrorKind::ExecutablePath, "failed to read the path of the running executable: D"},
      {ConfigErrorKind::CanonicalPath, "failed to resolve the path `S`: D"},
  };
  // Both counts must grow together when a kind is added, so that no kind goes without an expected
  // text.
  ASSERT_EQ(expected.size(), std::size(kAllConfigErrorKinds));
  for (const auto kind : kAllConfigErrorKinds) {
    ConfigError error{kind, "S", "D", "f"};
    EXPECT_EQ(error.message(), expected.at(kind)) << static_cast<int>(kind);
  }
}

// `within` puts its name in front of the path, so the innermost name is added first: `0`, then
// `windowEffects`, gives `windowEffects.0`. While the path is empty, the message has no field
// part.
TEST(ConfigError, WithinBuildsTheFieldPathOutward) {
  auto error = make_error(ConfigErrorKind::MissingField, "y");
  EXPECT_EQ(error.message(), "missing field `y`");
  error = std::move(error).within("0").within("windowEffects");
  EXPECT_EQ(error.field, "windowEffects.0");
  EXPECT_EQ(error.message(), "missing field `y` in field `windowEffects.0`");
}

}  // namespace
}  // namespace veyra::config
