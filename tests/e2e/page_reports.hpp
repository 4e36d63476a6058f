#pragma once
// Reading results back from pages of an application run on the GTK loop: a
// page sets `window.report` to the JSON text of its results (AppRun::report
// waits for it). Also the widget search that finds a window's web view, and
// the scheme that serves a test's local pages.

#include "shell_fixture.hpp"
#include "veyra/app/plugin/uri_scheme.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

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
