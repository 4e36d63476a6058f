#include "veyra/facility/gtk/gtk_scheme.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"

#include <vector>

namespace veyra::facility::gtk {
namespace {

GQuark scheme_error_domain() { return g_quark_from_static_string("veyra-scheme-error"); }

void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(scheme_error_domain(), 1, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

void route_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  auto* owner = GtkNativeWebview::owner_of(webkit_uri_scheme_request_get_web_view(request));
  if (owner == nullptr || !owner->handle_scheme_request(request)) fail(request, "no handler for this scheme");
}

HttpRequest read_scheme_request(WebKitURISchemeRequest* request) {
  HttpRequest out;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) out.method = method;
  if (const char* uri = webkit_uri_scheme_request_get_uri(request)) out.uri = uri;
  if (auto* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        +[](const char* name, const char* value, gpointer data) {
          static_cast<HttpHeaders*>(data)->emplace_back(name, value);
        },
        &out.headers);
  }
  return out;
}

GtkSchemeResponder::GtkSchemeResponder(WebKitURISchemeRequest* request, std::weak_ptr<const bool> alive)
    : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), alive_(std::move(alive)) {}

bool GtkSchemeResponder::view_alive() const {
  auto alive = alive_.lock();
  return alive && *alive;
}

GtkSchemeResponder::~GtkSchemeResponder() {
  if (request_ == nullptr) return;
  if (!threads::on_main_thread()) return;  // the loop has ended; see the header
  fail_with("the request was not answered");
}

void GtkSchemeResponder::fail_with(const char* reason) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (request_ == nullptr) return;
  auto* request = std::exchange(request_, nullptr);
  if (view_alive()) fail(request, reason);
  g_object_unref(request);
}

void GtkSchemeResponder::respond(HttpResponse response) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (request_ == nullptr) return;
  auto* request = std::exchange(request_, nullptr);
  if (view_alive()) {
    // The body's bytes pass to GLib without a copy and are freed with the stream.
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), +[](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
        body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    auto* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
    // The header map replaces what set_content_type would set, so Content-Type goes in it too.
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    // WebKit takes the MIME type of a page it shows from here, not from the
    // header map: without it a page answered by a scheme is never shown.
    if (const char* type = soup_message_headers_get_content_type(headers, nullptr)) {
      webkit_uri_scheme_response_set_content_type(answer, type);
    }
    webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the map
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }
  g_object_unref(request);
}

}  // namespace veyra::facility::gtk
