#pragma once
// Reading results back from pages of an application run on the GTK loop: a
// page sets `window.report` to the JSON text of its results, and a loop step
// asks for it until it is there. Also the web view of a window and the
// scheme that serves a test's local pages.

#include "shell_fixture.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/plugin/uri_scheme.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace veyra::e2e {

template <typename T>
T* find_widget(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return reinterpret_cast<T*>(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  T* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    found = find_widget<T>(GTK_WIDGET(c->data), type);
  }
  g_list_free(children);
  return found;
}

// main thread. The web view of the window `label`, once it exists.
inline WebKitWebView* webview_of(const AppHandle& app, const std::string& label) {
  auto window = app.manager().get_window(label);
  if (!window) return nullptr;
  auto native = window->dispatcher().window_handle();
  if (!native) return nullptr;
  return find_widget<WebKitWebView>(GTK_WIDGET(reinterpret_cast<GtkWindow*>(*native)), WEBKIT_TYPE_WEB_VIEW);
}

inline boost::json::object parse_report(const std::string& text) {
  boost::system::error_code ec;
  auto value = boost::json::parse(text, ec);
  if (ec || !value.is_object()) return boost::json::object{{"unreadable report", text}};
  return std::move(value.as_object());
}

// A report member as text: strings as they are, other values as JSON.
inline std::string member(const boost::json::object& report, std::string_view name) {
  const auto* value = report.if_contains(name);
  if (value == nullptr) return "<absent>";
  return value->is_string() ? std::string(value->get_string()) : boost::json::serialize(*value);
}

// A loop-step condition: true once the page at `url` in the web view that
// `view` finds has reported into `into`.
inline std::function<bool()> report_of(std::function<WebKitWebView*()> view, const std::string& url,
                                       boost::json::object& into) {
  auto asking = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  const std::string script = "location.href === " + boost::json::serialize(boost::json::string_view(url)) +
                             " && typeof window.report === 'string' ? window.report : ''";
  return [view = std::move(view), &into, script, asking, done]() -> bool {
    if (*done) return true;
    WebKitWebView* web = view();
    if (web == nullptr) return false;
    if (!*asking) {
      *asking = true;
      ask_page(web, script.c_str(), [&into, asking, done](std::string text) {
        *asking = false;
        if (text.empty() || text == "(failed)") return;
        into = parse_report(text);
        *done = true;
      });
    }
    return false;
  };
}

// A scheme that serves `pages` by their full URL ("testapp://localhost/a.html"), as HTML.
inline UriSchemeProtocolHandler page_scheme(std::map<std::string, std::string> pages) {
  return std::make_shared<UriSchemeProtocol>(
      [pages = std::move(pages)](const UriSchemeContext&, facility::HttpRequest request,
                                 runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        if (auto page = pages.find(request.uri); page != pages.end()) {
          response.body.assign(page->second.begin(), page->second.end());
        } else {
          response.status = 404;
        }
        std::move(responder).respond(std::move(response));
      });
}

}  // namespace veyra::e2e
