/*
 * Asks a page questions through WebKit's asynchronous script calls and passes the answers on as
 * plain text. when_ready() polls with a timer and puts its question through call_page(), so both
 * depend on a running GLib main loop. State that must outlast a call lives on the heap and is
 * freed by the callback that uses it last.
 */
#include "page_driver.hpp"

#include <memory>
#include <utility>

namespace veyra::bench {

// The callback gets a heap copy of `done` and owns it through unique_ptr, so it is freed after
// success and failure alike.
void call_page(WebKitWebView* view, const std::string& body, PageAnswer done) {
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PageAnswer> answer(static_cast<PageAnswer*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          std::string why = error != nullptr ? error->message : "no answer";
          if (error != nullptr) g_error_free(error);
          (*answer)(false, std::move(why));
          return;
        }
        gchar* text = jsc_value_to_string(value);
        std::string out = text != nullptr ? text : "";
        g_free(text);
        g_object_unref(value);
        (*answer)(true, std::move(out));
      },
      new PageAnswer(std::move(done)));
}

void when_ready(std::function<WebKitWebView*()> view, std::function<void(WebKitWebView*)> ready) {
  struct Wait {
    std::function<WebKitWebView*()> view;
    std::function<void(WebKitWebView*)> ready;
    // Timer turns can come before the page has answered; this keeps a second question from being
    // sent meanwhile.
    bool asking = false;
    bool done = false;
  };
  auto* wait = new Wait{std::move(view), std::move(ready)};
  g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        auto* w = static_cast<Wait*>(data);
        if (w->done) {
          delete w;
          return G_SOURCE_REMOVE;
        }
        if (w->asking) return G_SOURCE_CONTINUE;
        WebKitWebView* v = w->view();
        if (v == nullptr) return G_SOURCE_CONTINUE;
        w->asking = true;
        call_page(v, "return typeof window.bench === 'object' && !window.bench.used() ? 'yes' : 'no';", [w, v](bool ok, std::string text) {
          w->asking = false;
          // A failed call or a "no" is not final: the next timer turn asks again, with no limit on
          // the tries.
          if (!ok || text != "yes" || w->done) return;
          w->done = true;  // the poll frees the record on its next turn
          w->ready(v);
        });
        return G_SOURCE_CONTINUE;
      },
      wait);
}

WebKitWebView* find_web_view(GtkWidget* widget) {
  // Tested before the container case because a WebKitWebView is itself a GtkContainer.
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = find_web_view(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

}  // namespace veyra::bench
