// The renderer choice from machine facts: a table of machines.

#include "veyra/facility/gtk/renderer_setting.hpp"

#include <gtest/gtest.h>

namespace veyra::facility::gtk {
namespace {

// One row of the table. It holds just what differs between machines; that a chosen setting has the
// value "1" and carries a reason is checked alike for every row in the loop below.
struct Case {
  const char* name;
  MachineFacts facts;
  std::optional<std::string> variable;  // none: WebKitGTK's defaults
};

TEST(RendererSetting, EachMachineGetsTheSettingItNeedsAndAUserValueIsNeverOverridden) {
  // Facts a row leaves out keep their defaults from MachineFacts, so a row spells out just what
  // its outcome depends on.
  const Case cases[] = {
      {"a render node and no special driver keeps the defaults", {.has_render_node = true}, std::nullopt},
      {"no render node turns the DMA-BUF renderer off", {.has_render_node = false}, "WEBKIT_DISABLE_DMABUF_RENDERER"},
      {"the NVIDIA driver on X11 turns the DMA-BUF renderer off",
       {.has_render_node = true, .nvidia_proprietary = true},
       "WEBKIT_DISABLE_DMABUF_RENDERER"},
      {"the NVIDIA driver on Wayland keeps the defaults",
       {.has_render_node = true, .nvidia_proprietary = true, .wayland = true},
       std::nullopt},
      // Without compositing a WebDriver screenshot of a still page never answers.
      {"no render node under automation keeps the defaults",
       {.has_render_node = false, .automation = true},
       std::nullopt},
      {"the NVIDIA driver on X11 under automation still turns the DMA-BUF renderer off",
       {.has_render_node = true, .nvidia_proprietary = true, .automation = true},
       "WEBKIT_DISABLE_DMABUF_RENDERER"},
      {"a user's DMA-BUF setting stands", {.has_render_node = false, .user_set_dmabuf = true}, std::nullopt},
      {"a user's compositing setting stands",
       {.has_render_node = false, .nvidia_proprietary = true, .user_set_compositing = true},
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto setting = choose_renderer_setting(c.facts);
    // No setting and a row without a variable both become an empty optional, so one comparison
    // covers both outcomes: has_render_node = false must name the variable, and the same fact with
    // user_set_dmabuf = true must give nullopt.
    EXPECT_EQ(setting ? std::optional(setting->variable) : std::nullopt, c.variable) << c.name;
    // A failed EXPECT_EQ does not leave the loop, so an absent setting has to be ruled out before
    // it is dereferenced.
    if (setting) {
      EXPECT_EQ(setting->value, "1") << c.name;
      EXPECT_FALSE(setting->reason.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace veyra::facility::gtk
