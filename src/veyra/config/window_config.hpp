#pragma once
// A window and the web view that fills it, as configured at build time or
// asked for by a page. The fields are in the order of the JSON array form;
// see window_config_json.hpp for the keys. Numbers are logical pixels unless
// said otherwise.
//
// The record is an aggregate, so a configured window can be written with
// designated initializers, naming only what differs from the defaults:
//   WindowConfig{.label = "main", .width = 1280, .height = 820, .title = "..."}
// (in field order; every member has an initializer, so naming a few of them
// compiles without missing-initializer warnings).

#include "veyra/config/absolute_url.hpp"
#include "veyra/config/color.hpp"
#include "veyra/config/logical_position.hpp"
#include "veyra/config/prevent_overflow.hpp"
#include "veyra/config/webview_url.hpp"
#include "veyra/config/window_effects.hpp"
#include "veyra/config/window_styles.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace veyra::config {

// A web data store identifier: 16 raw bytes (a UUID).
using DataStoreIdentifier = std::array<std::uint8_t, 16>;

struct WindowConfig {
  std::string label = "main";                                  // 0
  bool create = true;                                          // 1: create at start-up
  WebviewUrl url{};                                            // 2: default the app path "index.html"
  std::optional<std::string> user_agent{};                     // 3
  bool drag_drop_enabled = true;                               // 4
  bool center = false;                                         // 5
  std::optional<double> x{};                                   // 6
  std::optional<double> y{};                                   // 7
  double width = 800;                                          // 8
  double height = 600;                                         // 9
  std::optional<double> min_width{};                           // 10
  std::optional<double> min_height{};                          // 11
  std::optional<double> max_width{};                           // 12
  std::optional<double> max_height{};                          // 13
  std::optional<PreventOverflowConfig> prevent_overflow{};     // 14
  bool resizable = true;                                       // 15
  bool maximizable = true;                                     // 16
  bool minimizable = true;                                     // 17
  bool closable = true;                                        // 18
  std::string title = "Veyra App";                             // 19
  bool fullscreen = false;                                     // 20
  bool focus = true;                                           // 21: take focus when created
  bool focusable = true;                                       // 22
  bool transparent = false;                                    // 23
  bool maximized = false;                                      // 24
  bool visible = true;                                         // 25
  bool decorations = true;                                     // 26
  bool always_on_bottom = false;                               // 27
  bool always_on_top = false;                                  // 28
  bool visible_on_all_workspaces = false;                      // 29
  bool content_protected = false;                              // 30
  bool skip_taskbar = false;                                   // 31
  std::optional<std::string> window_classname{};               // 32
  std::optional<Theme> theme{};                                // 33
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;      // 34
  std::optional<LogicalPosition> traffic_light_position{};     // 35
  bool hidden_title = false;                                   // 36
  bool accept_first_mouse = false;                             // 37
  std::optional<std::string> tabbing_identifier{};             // 38
  std::optional<std::string> additional_browser_args{};        // 39
  bool shadow = true;                                          // 40
  std::optional<WindowEffectsConfig> window_effects{};         // 41
  bool incognito = false;                                      // 42
  std::optional<std::string> parent{};                         // 43: label of the parent window
  std::optional<AbsoluteUrl> proxy_url{};                      // 44
  bool zoom_hotkeys_enabled = false;                           // 45
  bool browser_extensions_enabled = false;                     // 46
  bool use_https_scheme = false;                               // 47
  std::optional<bool> devtools{};                              // 48
  std::optional<Color> background_color{};                     // 49
  std::optional<BackgroundThrottlingPolicy> background_throttling{};  // 50
  bool javascript_disabled = false;                            // 51
  bool allow_link_preview = true;                              // 52
  bool disable_input_accessory_view = false;                   // 53
  std::optional<std::filesystem::path> data_directory{};       // 54
  std::optional<DataStoreIdentifier> data_store_identifier{};  // 55
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;   // 56
  std::optional<std::string> activity_name{};                  // 57
  std::optional<std::string> created_by_activity_name{};       // 58
  std::optional<std::string> requested_by_scene_identifier{};  // 59
  bool general_autofill_enabled = true;                        // 60

  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

// The number of fields, and so the length of the JSON array form.
inline constexpr std::size_t kWindowConfigFieldCount = 61;

}  // namespace veyra::config
