#pragma once
// The window or web view a command acts on, named relative to the web view
// that called it: no label, or the empty one, means the caller's own.

#include "veyra/app/app_error.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/app/window.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace veyra {

// any thread. The caller's window, or the window under `label` ("window not found").
std::expected<Window, Error> resolve_window(const Webview& caller, std::optional<std::string_view> label);

// any thread. The caller itself, or the web view under `label` ("webview not found").
std::expected<Webview, Error> resolve_webview(const Webview& caller, std::optional<std::string_view> label);

}  // namespace veyra
