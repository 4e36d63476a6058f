#pragma once
// WebKitGTK's renderer on this machine. On some setups the default renderer
// shows a blank window (no DRM render node for the DMA-BUF renderer, or the
// proprietary NVIDIA driver with it); there WebKitGTK needs a setting before
// the first web view is made. The choice is made from machine facts, in one
// function, and never overrides a value the user has set.
//
// Without the DMA-BUF renderer WebKitGTK draws pages without compositing. That
// saves memory and start-up time, but there a WebDriver screenshot waits for
// the page's next paint, which a still page never makes: the screenshot never
// answers. So a program that WebDriver may drive keeps the defaults where they
// work (no render node), and pays their memory for the session.

#include <optional>
#include <string>
#include <string_view>

namespace veyra::facility::gtk {

struct MachineFacts {
  bool has_render_node = false;       // a /dev/dri/renderD* device
  bool nvidia_proprietary = false;    // /proc/driver/nvidia present
  bool wayland = false;               // running on a Wayland display
  bool user_set_dmabuf = false;       // WEBKIT_DISABLE_DMABUF_RENDERER in the environment
  bool user_set_compositing = false;  // WEBKIT_DISABLE_COMPOSITING_MODE in the environment
  bool automation = false;            // WebDriver sessions may drive this run
  friend bool operator==(const MachineFacts&, const MachineFacts&) = default;
};

// An environment variable for WebKitGTK, with the reason it was chosen.
struct RendererSetting {
  std::string variable;
  std::string value;
  std::string reason;
  friend bool operator==(const RendererSetting&, const RendererSetting&) = default;
};

// Pure: the setting this machine needs, if any.
std::optional<RendererSetting> choose_renderer_setting(const MachineFacts& facts);

// Reads the facts of the running machine; `automation` is the caller's to know.
MachineFacts read_machine_facts(bool automation);

// main thread, before the first web view. Applies the choice to the process
// environment and logs it at debug level. Answers what was set, if anything.
std::optional<RendererSetting> apply_renderer_setting(bool automation);

}  // namespace veyra::facility::gtk
