// The floor of the scheme benchmark: a bare WebKitGTK program whose "veyra"
// scheme answers from bytes held in memory (no decoding, no headers beyond
// the content type and Access-Control-Allow-Origin). Prints the driver page's
// result line and exits 0, or 1 when the page failed.

#include "scheme_page.hpp"
#include "tovenmark/context.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

// Lives in main's frame and reaches both callbacks as a raw pointer, so it must outlast gtk_main.
// The status starts at 1 and turns to 0 only when the page's title reports "done".
struct Served {
  GBytes* page = nullptr;
  GBytes* index = nullptr;
  GBytes* big = nullptr;
  int status = 1;
};

// WebKit calls this for each request to the scheme. The driver page is the default answer, which
// is how /bench.html gets it without a test of its own.
void answer(WebKitURISchemeRequest* request, gpointer data) {
  auto& served = *static_cast<Served*>(data);
  const std::string path = webkit_uri_scheme_request_get_path(request);
  GBytes* bytes = served.page;
  const char* type = "text/html";
  if (path == "/index.html") bytes = served.index;
  if (path == "/big.js") {
    bytes = served.big;
    type = "text/javascript";
  }
  // The stream takes its own reference on the bytes, so one GBytes serves any number of requests
  // without being copied.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "veyra://localhost");
  // The response takes ownership of the headers here, so they are not released below, unlike the
  // response and the stream.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
  const std::string title = webkit_web_view_get_title(view) != nullptr ? webkit_web_view_get_title(view) : "";
  // Other titles, such as the page's initial "driving", are passed over, and the loop runs on
  // until a result arrives.
  if (!title.starts_with("done ") && !title.starts_with("failed ")) return;
  std::printf("floor %s\n", title.c_str());
  std::fflush(stdout);
  static_cast<Served*>(data)->status = title.starts_with("done ") ? 0 : 1;
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Served served;
  const auto product = tovenmark::assets()->get("/index.html");
  // Exit code 2 keeps a missing product page apart from a failure reported by the driver page,
  // which gives 1.
  if (!product) return 2;
  const auto big = veyra::bench::compressible_mebibyte();
  // The driver page is a constant with static storage, so its bytes can be referenced in place.
  // The other two come from local containers and are copied.
  served.page = g_bytes_new_static(veyra::bench::kDriverPage.data(), veyra::bench::kDriverPage.size());
  served.index = g_bytes_new(product->data(), product->size());
  served.big = g_bytes_new(big.data(), big.size());

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "veyra", &answer, &served, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "veyra");
  // The context can be set only at construction. A view on the default context would not know the
  // scheme registered above.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Connected before the load begins, so no change of title can be missed.
  g_signal_connect(view, "notify::title", G_CALLBACK(&on_title), &served);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, "veyra://localhost/bench.html");
  gtk_main();
  return served.status;
}
