#pragma once
// The scripts every bridged page receives before its own, rendered from the
// templates in this folder. Each function renders one script; values enter a
// script only as JSON-writer output (through the single-pass renderer).

#include <string>
#include <string_view>

namespace veyra::scripts {

// Defines `window.isVeyra` and, when missing, `window.__VEYRA_INTERNALS__`.
std::string bridge_object_script();

// The invoke script: `__VEYRA_INTERNALS__.postMessage` with the transport
// choice. Rendered once per run with the invoke key.
std::string invoke_script(std::string_view invoke_key, std::string_view os_name);

// `__VEYRA_INTERNALS__.metadata`: the labels written as JSON string literals.
std::string metadata_script(std::string_view window_label, std::string_view webview_label);

struct CompositeInputs {
  bool freeze_prototype = false;
  std::string_view os_name;
  std::string_view protocol_scheme;              // "https" or "http"
  std::string_view event_initialization_script;  // rendered by the event bus; may be empty
};

// One function scope: the freeze text, the pattern, IPC and core scripts and
// the event initialization script.
std::string composite_script(const CompositeInputs& inputs);

// The composite's parts, each its own function scope: `__VEYRA_PATTERN__`
// ("brownfield"); `ipc`, which needs the pattern; and `convertFileSrc`, the
// callback registry and `invoke`, which waits for `ipc` when it is missing.
std::string pattern_script();
std::string ipc_script();
std::string core_script(std::string_view os_name, std::string_view protocol_scheme);

// "(function () { " + script + " })();"
std::string wrap_plugin_script(std::string_view script);

// The window plugin's drag regions.
std::string drag_region_script(std::string_view os_name);
// Page zoom keys, for web views that enable them.
std::string zoom_script(std::string_view os_name);

}  // namespace veyra::scripts
