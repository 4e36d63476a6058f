// The floor of the IPC latency benchmark: a bare WebKitGTK program with an
// "ipc" script-message handler answered by script evaluation and an "echo"
// scheme that echoes each POST body. Usage: see latency_session.hpp.

#include "latency_session.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

using veyra::bench::HostStep;
using veyra::bench::LatencySession;

struct Floor {
  LatencySession* session = nullptr;
  WebKitWebView* view = nullptr;
  // Stays 1 when the window is closed before finish() runs, so an unfinished run does not exit
  // with 0.
  int status = 1;
};

void finish(Floor& floor, int status) {
  floor.status = status;
  gtk_main_quit();
}

// Hands the posted text to the session and carries out the step it gives back. The evaluation
// passes no callback, so its result is dropped; the page's next post is what moves the run on.
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& floor = *static_cast<Floor*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  const HostStep step = floor.session->on_message(text);
  g_free(text);
  if (step.kind == HostStep::Kind::Evaluate) {
    webkit_web_view_evaluate_javascript(floor.view, step.script.data(), static_cast<gssize>(step.script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    finish(floor, step.status);
  }
}

// The whole request body in one GLib buffer. WebKit hands it as a stream that
// cannot tell its length; the buffer grows in place (realloc).
GBytes* read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return g_bytes_new(nullptr, 0);
  // Starts at 256 KiB and doubles after each full read. A 1 MiB body fills 256 KiB, 512 KiB and 1
  // MiB exactly, so the buffer grows once more to 2 MiB, where a read of 0 bytes shows the end.
  gsize room = 256 * 1024;
  auto* data = static_cast<guint8*>(g_malloc(room));
  gsize used = 0;
  for (;;) {
    gsize read = 0;
    // A failed read keeps the bytes counted so far; a body cut short this way has the wrong size
    // for the session.
    if (!g_input_stream_read_all(stream, data + used, room - used, &read, nullptr, nullptr)) break;
    used += read;
    if (used < room) break;
    room *= 2;
    data = static_cast<guint8*>(g_realloc(data, room));
  }
  g_object_unref(stream);
  return g_bytes_new_take(data, used);
}

// Reads the whole body before the session counts the arrival, so the reading time falls inside the
// measured interval. A body of the wrong size is answered with status 400 and no content.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& floor = *static_cast<Floor*>(data);
  GBytes* bytes = read_body(request);
  const bool accepted = floor.session->on_request(g_bytes_get_size(bytes));
  if (!accepted) {
    g_bytes_unref(bytes);
    bytes = g_bytes_new(nullptr, 0);
  }
  // The request body goes back as the answer, without a copy.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, accepted ? 200 : 400, nullptr);
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", "application/octet-stream");
  // Without this header a page of another origin could not read the answer to its fetch.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  // The response takes over the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

// Starts the watchdog before GTK, so that a hang during start-up ends the process too. The
// callbacks hold pointers to the session and the floor record in this stack frame, which stay
// valid while gtk_main runs.
int main(int argc, char** argv) {
  auto options = veyra::bench::parse_latency_options(argc, argv);
  if (!options) return 2;
  veyra::bench::start_watchdog(options->timeout_seconds);
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  LatencySession session(*options, "floor");
  Floor floor;
  floor.session = &session;

  const std::string data = std::string(g_get_user_data_dir()) + "/veyra-bench-ipc-floor";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/veyra-bench-ipc-floor";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_register_uri_scheme(context, "echo", &on_scheme_request, &floor, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "ipc");
  // The signal detail after the colons must be the name registered above, or the handler is not
  // called.
  g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(&on_message), &floor);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  floor.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(floor.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(floor.view, options->url.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return floor.status;
}
