// The window commands' own rules: titles, effect materials, icons, the
// launcher's desktop entry and both maximize toggles.

#include "veyra/window/window_command_rules.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <vector>

namespace veyra::window {
namespace {

using config::WindowEffect;

TEST(WindowRules, TitleEndsAtTheFirstNul) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the literal's full length. Built from a plain pointer, the view would
  // already end at the NUL, and the test would pass even if the function did nothing.
  EXPECT_EQ(title_before_nul("Tovenmark"sv), "Tovenmark");
  EXPECT_EQ(title_before_nul("Tove\0nmark"sv), "Tove");
  EXPECT_EQ(title_before_nul("\0hidden"sv), "");
  EXPECT_EQ(title_before_nul(""sv), "");
}

TEST(WindowRules, EffectsUseTheFirstMacosKindAndSkipOthers) {
  struct Case {
    std::vector<WindowEffect> effects;
    std::optional<std::int64_t> material;
  };
  // Order in the list decides: HudWindow gives 13 although Sheet follows it, and Blur and Acrylic
  // before it are passed over. AppearanceBased yields 0, a real material, so callers must test
  // whether a value is present and not whether it is nonzero.
  const Case cases[] = {
      {{WindowEffect::Mica, WindowEffect::Sidebar}, 7},
      {{WindowEffect::Blur, WindowEffect::Acrylic, WindowEffect::HudWindow, WindowEffect::Sheet}, 13},
      {{WindowEffect::AppearanceBased}, 0},
      {{WindowEffect::FullScreenUi}, 15},
      {{WindowEffect::UnderPageBackground, WindowEffect::Light}, 22},
      {{WindowEffect::Tabbed, WindowEffect::MicaDark}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    config::WindowEffectsConfig config;
    config.effects = c.effects;
    EXPECT_EQ(macos_material(config), c.material) << c.effects.size() << " effects";
  }
}

TEST(WindowRules, DesktopEntryIsTheDesktopFileNamedForTheIdentifier) {
  // The suffix is added even though the identifier already contains "desktop" as one of its parts.
  EXPECT_EQ(desktop_entry_name("com.varnholt.quillet.desktop.dev"), "com.varnholt.quillet.desktop.dev.desktop");
}

TEST(WindowRules, IconBytesMustBeWholePixelsOfTheGivenDimensions) {
  // Four bytes make a pixel, so eight bytes are two pixels and fit 2x1 exactly.
  const std::vector<std::uint8_t> eight(8, 0xff);
  auto ok = icon_from_rgba(eight, 2, 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 2u);
  EXPECT_EQ(ok->rgba.size(), 8u);

  // Seven bytes also fail to match 1x1, but the answer speaks of divisibility: that check comes
  // before the dimensions are compared.
  const std::vector<std::uint8_t> seven(7, 0);
  EXPECT_EQ(icon_from_rgba(seven, 1, 1).error(),
            "The length of the `rgba` argument (7) isn't divisible by 4, making it impossible to interpret as 32bpp "
            "RGBA pixels.");
  EXPECT_EQ(icon_from_rgba(eight, 3, 3).error(),
            "The specified dimensions (3x3) don't match the number of pixels supplied by the `rgba` argument (2). "
            "For those dimensions, the expected pixel count is 9.");
  // 65536 × 65536 wraps to 0 in 32 bits: an empty image must not pass for it.
  EXPECT_EQ(icon_from_rgba({}, 65536, 65536).error(),
            "The specified dimensions (65536x65536) don't match the number of pixels supplied by the `rgba` argument "
            "(0). For those dimensions, the expected pixel count is 4294967296.");
}

// A window that answers from fixed flags and records what it was asked.
struct FakeWindow {
  // Maximizing or unmaximizing does not update these flags, so tests judge a toggle by the
  // recorded calls alone.
  bool resizable = true, maximized = false, maximizable = true;
  std::optional<std::string> failing;  // the question that fails
  // Mutable because the questions and actions are const members and still have to record
  // themselves.
  mutable std::vector<std::string> calls;

  std::expected<bool, std::string> ask(const char* name, bool value) const {
    // Recorded before the failure check, so a failed question is still the last entry. An empty
    // failing option equals no name, so by default nothing fails.
    calls.emplace_back(name);
    if (failing == name) return std::unexpected(std::string("failed to receive message from webview"));
    return value;
  }
  std::expected<bool, std::string> is_resizable() const { return ask("is_resizable", resizable); }
  std::expected<bool, std::string> is_maximized() const { return ask("is_maximized", maximized); }
  std::expected<bool, std::string> is_maximizable() const { return ask("is_maximizable", maximizable); }
  std::expected<void, std::string> maximize() const {
    calls.emplace_back("maximize");
    return {};
  }
  std::expected<void, std::string> unmaximize() const {
    calls.emplace_back("unmaximize");
    return {};
  }
};

std::string joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
  return out;
}

TEST(WindowRules, InternalToggleMaximizeTruthTable) {
  struct Case {
    bool resizable, maximized, maximizable;
    const char* calls;
  };
  // Each question is asked only if the one before leaves the outcome open. A window that is not
  // resizable ends after one question, and a maximized one is restored without asking
  // is_maximizable, so that flag blocks only maximizing.
  const Case cases[] = {
      {false, false, false, "is_resizable"},
      {false, true, true, "is_resizable"},
      {true, true, false, "is_resizable is_maximized unmaximize"},
      {true, true, true, "is_resizable is_maximized unmaximize"},
      {true, false, true, "is_resizable is_maximized is_maximizable maximize"},
      {true, false, false, "is_resizable is_maximized is_maximizable"},
  };
  for (const auto& c : cases) {
    // The values follow the order in which the fields are declared; swapping two of the bool
    // fields would still compile and quietly change the cases.
    FakeWindow w{c.resizable, c.maximized, c.maximizable, std::nullopt, {}};
    ASSERT_TRUE(internal_toggle_maximize(w));
    EXPECT_EQ(joined(w.calls), c.calls) << c.resizable << c.maximized << c.maximizable;
  }
}

TEST(WindowRules, InternalToggleMaximizeStopsAtTheFirstFailedQuestion) {
  for (const char* question : {"is_resizable", "is_maximized", "is_maximizable"}) {
    // The default flags lead down the longest path, so each of the three questions is really
    // reached and can fail.
    FakeWindow w;
    w.failing = question;
    auto result = internal_toggle_maximize(w);
    ASSERT_FALSE(result) << question;
    EXPECT_EQ(result.error(), "failed to receive message from webview");
    EXPECT_EQ(w.calls.back(), question) << "nothing is changed after a failed question";
  }
}

TEST(WindowRules, ToggleMaximizeIgnoresTheFlags) {
  // With both other flags false the internal toggle would stop after is_resizable; this one asks
  // only is_maximized and then acts.
  FakeWindow restored{false, false, false, std::nullopt, {}};
  ASSERT_TRUE(toggle_maximize(restored));
  EXPECT_EQ(joined(restored.calls), "is_maximized maximize");
  FakeWindow maximized{false, true, false, std::nullopt, {}};
  ASSERT_TRUE(toggle_maximize(maximized));
  EXPECT_EQ(joined(maximized.calls), "is_maximized unmaximize");
}

}  // namespace
}  // namespace veyra::window
