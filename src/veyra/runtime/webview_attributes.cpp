/*
 * Translates a window configuration into the attributes of its web view, field by field. What is
 * not assigned here keeps the default of the struct: no initialization scripts, no bounds,
 * clipboard and transparent off.
 */
#include "veyra/runtime/webview_attributes.hpp"

namespace veyra::runtime {

WebviewAttributes WebviewAttributes::from_config(const config::WindowConfig& config) {
  WebviewAttributes a;
  a.url = config.url;
  a.user_agent = config.user_agent;
  a.data_directory = config.data_directory;
  a.additional_browser_args = config.additional_browser_args;
  a.window_effects = config.window_effects;
  // Only the address text of the proxy is carried over; without a configured proxy the attribute
  // stays empty.
  if (config.proxy_url) a.proxy_url = config.proxy_url->href;
  a.traffic_light_position = config.traffic_light_position;
  a.drag_drop_handler_enabled = config.drag_drop_enabled;
  a.accept_first_mouse = config.accept_first_mouse;
  a.incognito = config.incognito;
  a.focus = config.focus;
  a.zoom_hotkeys_enabled = config.zoom_hotkeys_enabled;
  a.browser_extensions_enabled = config.browser_extensions_enabled;
  a.data_store_identifier = config.data_store_identifier;
  a.use_https_scheme = config.use_https_scheme;
  a.background_color = config.background_color;
  a.javascript_disabled = config.javascript_disabled;
  a.allow_link_preview = config.allow_link_preview;
  a.general_autofill_enabled = config.general_autofill_enabled;
  a.devtools = config.devtools;
  a.background_throttling = config.background_throttling;
  // A new attribute needs its own line above, or the configured value is silently lost.
  return a;
}

}  // namespace veyra::runtime
