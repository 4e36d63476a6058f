#pragma once
// Driving a benchmark page from the host: run an async function in it and
// take its answer, and wait until its script has run. Main thread only.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace veyra::bench {

// Runs `body` as an async function in the page and hands its answer (as
// text), or the failure's message, to `done`.
using PageAnswer = std::function<void(bool ok, std::string text)>;
void call_page(WebKitWebView* view, const std::string& body, PageAnswer done);

// Asks every 50 ms, once `view` answers a web view, whether the page has
// defined `window.bench` and not yet sent its burst; then calls `ready` once with that web view.
void when_ready(std::function<WebKitWebView*()> view, std::function<void(WebKitWebView*)> ready);

// The first web view inside a GTK widget tree, or null.
WebKitWebView* find_web_view(GtkWidget* widget);

}  // namespace veyra::bench
