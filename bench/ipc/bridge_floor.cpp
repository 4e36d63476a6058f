/*
 * Opens a GTK window whose WebKit view loads one page, and answers that page's calls with very
 * little work. The constructor connects everything and starts the load; after that WebKit's
 * callbacks drive the code. Requests on the ipc scheme are answered through finish, while posted
 * messages are answered by running a script in the view. The callbacks receive a bare pointer to
 * the object, so it must stay at its address for as long as they can fire.
 */
#include "bridge_floor.hpp"

#include <cstring>
#include <string_view>

namespace veyra::bench {
namespace {

// The bytes the product answers to the small call, a JSON string.
constexpr std::string_view kSmallAnswer = "\"hello from the page\"";

// The whole request body in one GLib buffer, read as it comes (WebKit's body
// stream cannot tell its length; the buffer grows in place).
GBytes* read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body still yields an empty GBytes, so the caller can unref the result
  // either way.
  if (stream == nullptr) return g_bytes_new(nullptr, 0);
  gsize room = 64 * 1024;
  auto* data = static_cast<guint8*>(g_malloc(room));
  gsize used = 0;
  for (;;) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream, data + used, room - used, &read, nullptr, nullptr)) break;
    used += read;
    // A successful read_all comes up short only at the end of the stream. A 100 KB body fills the
    // first 64 KB, the buffer doubles to 128 KB, and the next read stops at 100. A body of exactly
    // 64 KB takes one more read, which returns nothing.
    if (used < room) break;
    room *= 2;
    data = static_cast<guint8*>(g_realloc(data, room));
  }
  g_object_unref(stream);
  // The GBytes takes over the buffer and frees it with g_free, so data must not be freed here.
  return g_bytes_new_take(data, used);
}

// Borrows body: the memory stream holds its own reference, so callers may drop theirs as soon as
// this returns.
void finish(WebKitURISchemeRequest* request, GBytes* body, const char* type, bool bridge_headers) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  if (bridge_headers) {
    // The headers the product's answers carry.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Veyra-Response");
    soup_message_headers_append(headers, "Veyra-Response", "ok");
  }
  // The response takes ownership of the headers, which is why they are not released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

BridgeFloor::BridgeFloor(std::string page, const std::string& data_dir) : page_(std::move(page)) {
  const std::string data = data_dir + "/data";
  const std::string cache = data_dir + "/cache";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // Registered as the product registers its schemes: secure, nothing more.
  auto* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {"testapp", "ipc"}) webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_web_context_register_uri_scheme(context, "testapp", &BridgeFloor::on_page_request, this, nullptr);
  webkit_web_context_register_uri_scheme(context, "ipc", &BridgeFloor::on_ipc_request, this, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "ipc");
  // The part after "::" must match the handler name registered above, or on_message is not called.
  g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(&BridgeFloor::on_message), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "bridge floor");
  gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
  // Context and content manager can only be set while the view is constructed, hence g_object_new
  // with properties. The view keeps its own references, so the local ones are dropped next.
  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show_all(window_);
  // Comes last because the load calls back into on_page_request, which needs the scheme
  // registered.
  webkit_web_view_load_uri(view_, "testapp://localhost/bench.html");
}

BridgeFloor::~BridgeFloor() { close(); }

// Can be called repeatedly, as the destructor calls it too. Destroying the window also destroys
// the view inside it, so both pointers are cleared, and on_message tests view_ for that.
void BridgeFloor::close() {
  if (window_ == nullptr) return;
  gtk_widget_destroy(window_);
  window_ = nullptr;
  view_ = nullptr;
}

void BridgeFloor::on_page_request(WebKitURISchemeRequest* request, gpointer self) {
  const auto& page = static_cast<BridgeFloor*>(self)->page_;
  // Wraps page_ without copying, so the string must stay alive and unchanged until WebKit has read
  // the answer. The path is not looked at: any testapp address gets this page.
  GBytes* body = g_bytes_new_static(page.data(), page.size());
  finish(request, body, "text/html", false);
  g_bytes_unref(body);
}

void BridgeFloor::on_ipc_request(WebKitURISchemeRequest* request, gpointer) {
  // The body is read for every call, as the product reads it (here at once, in one go).
  GBytes* body = read_body(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Matches "bytes" anywhere in the path; other paths, or none, get the small answer.
  if (path != nullptr && std::strstr(path, "bytes") != nullptr) {
    finish(request, body, "application/octet-stream", true);  // the body goes back, without a copy
  } else {
    GBytes* answer = g_bytes_new_static(kSmallAnswer.data(), kSmallAnswer.size());
    finish(request, answer, "application/json", true);
    g_bytes_unref(answer);
  }
  g_bytes_unref(body);
}

void BridgeFloor::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* view = static_cast<BridgeFloor*>(self)->view_;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (view == nullptr || !jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  // Only the callback id is read: no parsing, no checks.
  std::string id = "0";
  if (const char* at = std::strstr(text, "\"callback\":")) {
    at += std::strlen("\"callback\":");
    // Takes just the digits right after the colon, so "callback":17, gives 17 and nothing but
    // digits can enter the script. Without the key the id stays 0.
    id.assign(at, std::strspn(at, "0123456789"));
  }
  g_free(text);
  // kSmallAnswer brings its own quotes and so serves as a JavaScript string literal:
  // window.floorCallback(17, "hello from the page").
  const std::string script = "window.floorCallback(" + id + ", " + std::string(kSmallAnswer) + ")";
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace veyra::bench
