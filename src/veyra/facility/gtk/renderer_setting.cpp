/*
 * Works out from facts about the machine whether WebKitGTK needs an environment variable, and sets
 * it. read_machine_facts gathers the facts, choose_renderer_setting maps them to a setting without
 * touching the system, and apply_renderer_setting runs both and writes the result to the process
 * environment. A second call in the same process finds the variable the first one set, takes it
 * for the user's own and answers nothing.
 */
#include "veyra/facility/gtk/renderer_setting.hpp"

#include "veyra/core/log.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk::renderer";
constexpr const char* kDisableDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* kDisableCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Only presence counts: a variable set to "0" or to an empty string is still the user's choice.
bool env_set(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

std::optional<RendererSetting> choose_renderer_setting(const MachineFacts& facts) {
  // The user's own choice of renderer stands, whatever it is.
  if (facts.user_set_dmabuf || facts.user_set_compositing) return std::nullopt;
  // Tested before the render node, and without regard to automation: with this driver on X11 the
  // setting is chosen even when WebDriver may drive the run.
  if (facts.nvidia_proprietary && !facts.wayland) {
    return RendererSetting{kDisableDmabuf, "1", "the proprietary NVIDIA driver on X11 shows a blank DMA-BUF surface"};
  }
  // Without a render node the defaults still draw (in software under Xvfb),
  // at a cost in memory: under automation they stay, so that WebDriver
  // screenshots answer.
  if (!facts.has_render_node && !facts.automation) {
    return RendererSetting{kDisableDmabuf, "1", "no DRM render node for the DMA-BUF renderer"};
  }
  return std::nullopt;
}

MachineFacts read_machine_facts(bool automation) {
  MachineFacts facts;
  facts.automation = automation;
  std::error_code ec;
  // With `ec` a missing /dev/dri yields an empty range instead of an exception, so has_render_node
  // stays false. An entry such as "renderD128" sets it; "card0" does not.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) facts.has_render_node = true;
  }
  facts.nvidia_proprietary = std::filesystem::exists("/proc/driver/nvidia", ec);
  facts.wayland = env_set("WAYLAND_DISPLAY");
  facts.user_set_dmabuf = env_set(kDisableDmabuf);
  facts.user_set_compositing = env_set(kDisableCompositing);
  return facts;
}

std::optional<RendererSetting> apply_renderer_setting(bool automation) {
  const auto facts = read_machine_facts(automation);
  auto setting = choose_renderer_setting(facts);
  if (!setting) {
    log::debug(kTarget, "renderer: WebKitGTK defaults (render node: {}, user setting: {}, automation: {})",
               facts.has_render_node, facts.user_set_dmabuf || facts.user_set_compositing, facts.automation);
    return std::nullopt;
  }
  ::setenv(setting->variable.c_str(), setting->value.c_str(), 0);
  log::debug(kTarget, "renderer: {}={} because {}", setting->variable, setting->value, setting->reason);
  return setting;
}

}  // namespace veyra::facility::gtk
