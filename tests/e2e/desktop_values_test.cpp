// What the GTK facility reads from the desktop, as pure functions: the
// settings portal's colour scheme, and the spell-checking languages from the
// locale's names. No display needed.

#include "veyra/facility/gtk/gtk_appearance.hpp"
#include "veyra/facility/gtk/spelling_languages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veyra::facility::gtk {
namespace {

using config::Theme;

struct SchemeRow {
  const char* name;
  GVariant* value;  // floating; taken by the row
  // Two levels keep two answers apart: 0 gives a filled outer optional with an empty inner one,
  // meaning read but no preference, while 3 gives an empty outer one.
  std::optional<std::optional<Theme>> read;  // none: refused, the style stays
};

TEST(PortalColorScheme, OnlyTheThreeKnownUnsignedValuesAreRead) {
  const SchemeRow rows[] = {
      {"0 is no preference", g_variant_new_uint32(0), std::optional<Theme>{}},
      {"1 is dark", g_variant_new_uint32(1), Theme::Dark},
      {"2 is light", g_variant_new_uint32(2), Theme::Light},
      {"3 is refused", g_variant_new_uint32(3), std::nullopt},
      {"the largest number is refused", g_variant_new_uint32(4294967295U), std::nullopt},
      {"a value inside a variant, as Read answers, is read", g_variant_new_variant(g_variant_new_uint32(1)),
       Theme::Dark},
      {"a signed 1 is refused", g_variant_new_int32(1), std::nullopt},
      {"a text is refused", g_variant_new_string("dark"), std::nullopt},
      {"an empty tuple is refused", g_variant_new_tuple(nullptr, 0), std::nullopt},
  };
  for (const auto& row : rows) {
    // Sinking turns the row's floating reference into an owned one, which the unref below
    // releases. Each row's value can therefore be used only once.
    GVariant* value = g_variant_ref_sink(row.value);
    const auto scheme = read_color_scheme(value);
    g_variant_unref(value);
    // Both sides must agree on whether a value was read before *row.read is dereferenced below.
    ASSERT_EQ(scheme.has_value(), row.read.has_value()) << row.name;
    if (scheme) {
      EXPECT_EQ(scheme->theme, *row.read) << row.name;
    }
  }
  EXPECT_FALSE(read_color_scheme(nullptr)) << "no reply";
}

struct LanguageRow {
  const char* name;
  std::vector<const char*> names;  // GLib's list, without the closing null
  std::vector<std::string> languages;
};

TEST(SpellingLanguages, TheLocalesNamesWithoutEncodingsModifiersOrC) {
  // In the first row five names shrink to two: the forms with an encoding add nothing beyond en_US
  // and en, and C is dropped. The order of first appearance stays.
  const LanguageRow rows[] = {
      {"an English locale", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US", "en"}},
      {"a modifier is left out", {"de_DE.UTF-8@euro", "de_DE@euro", "de_DE", "de", "C"}, {"de_DE", "de"}},
      {"LANGUAGE's list keeps its order", {"fr_FR", "fr", "en_GB", "en", "C"}, {"fr_FR", "fr", "en_GB", "en"}},
      {"repeats are kept once", {"en", "en", "POSIX"}, {"en"}},
      {"the C locale has none", {"C"}, {}},
      {"nothing has none", {}, {}},
  };
  for (const auto& row : rows) {
    // The rows are const, so the closing null goes onto a copy. For the row without names the list
    // is then a lone null, which differs from the null pointer passed after the loop.
    std::vector<const char*> names = row.names;
    names.push_back(nullptr);
    EXPECT_EQ(spelling_languages(names.data()), row.languages) << row.name;
  }
  EXPECT_TRUE(spelling_languages(nullptr).empty());
}

}  // namespace
}  // namespace veyra::facility::gtk
