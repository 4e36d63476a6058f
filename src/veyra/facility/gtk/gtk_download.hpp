#pragma once
// Downloads. WebKit announces them on the context, not on the web view: each
// one is handed to the web view of ours that started it, which decides where
// it goes (or cancels it) and hears once how it ended.

#include "veyra/facility/gtk/gtk_compat.hpp"

namespace veyra::facility::gtk {

// main thread. Routes every download of `context` to the web view that
// started it. Downloads of views that are not ours, or that have no download
// callback, are cancelled.
void route_downloads(WebKitWebContext* context);

// Whether a response is for saving rather than showing: the web view cannot
// display its type, or the server marked it as an attachment.
bool response_is_download(WebKitResponsePolicyDecision* decision);

}  // namespace veyra::facility::gtk
