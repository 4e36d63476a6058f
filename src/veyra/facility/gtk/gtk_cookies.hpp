#pragma once
// Cookies of a data store through WebKit's cookie manager. Every answer comes
// later on the main thread.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <optional>
#include <string>

namespace veyra::facility::gtk {

// All cookies of the store, or those that apply to `url`.
void read_cookies(WebKitCookieManager* manager, std::optional<std::string> url, CookiesDone done);
void add_cookie(WebKitCookieManager* manager, const Cookie& cookie, CookieDone done);
void remove_cookie(WebKitCookieManager* manager, const Cookie& cookie, CookieDone done);

}  // namespace veyra::facility::gtk
