// The web process side of script messages. WebKit loads this module into each
// web process of a browsing context, with the context's channel names as
// initialization data. Every time a frame gets a new window object (default
// script world) the frame gets `window.webkit.messageHandlers.<channel>
// .postMessage(text)`. A post becomes a user message to the view that carries
// the channel, the posting frame's URL and main-frame flag, and the text:
// the UI process learns who posted from the frame itself, never from the page.
//
// A function handed from one document to another (a parent keeping a
// reference to its child's function, then navigating the child) must not speak
// for the frame's next document: each installation is numbered per frame, and
// a function of an older installation is dead.

#include "veyra/facility/gtk/web_extension/script_message_wire.hpp"

#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

namespace {

using veyra::facility::gtk::wire::kChannelsType;
using veyra::facility::gtk::wire::kScriptMessageName;
using veyra::facility::gtk::wire::kScriptMessageType;

// Read once at initialization, then only read; the web process runs scripts on one thread.
std::vector<std::string>& channels() {
  static std::vector<std::string> names;
  return names;
}

GQuark installation_key() { return g_quark_from_static_string("veyra-script-message-installation"); }

guint installation_of(WebKitFrame* frame) {
  return GPOINTER_TO_UINT(g_object_get_qdata(G_OBJECT(frame), installation_key()));
}

// What one postMessage function speaks for.
struct Poster {
  GWeakRef page;
  GWeakRef frame;
  guint installation = 0;
  std::string channel;
};

void free_poster(gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  g_weak_ref_clear(&poster->page);
  g_weak_ref_clear(&poster->frame);
  delete poster;
}

// postMessage(message): strings only; anything else is dropped here.
void post_message(JSCValue* message, gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  if (message == nullptr || !jsc_value_is_string(message)) return;
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&poster->page));
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&poster->frame));
  if (page != nullptr && frame != nullptr && installation_of(frame) == poster->installation) {
    const char* uri = webkit_frame_get_uri(frame);
    gchar* text = jsc_value_to_string(message);
    if (!g_utf8_validate(text, -1, nullptr)) {
      gchar* valid = g_utf8_make_valid(text, -1);
      g_free(text);
      text = valid;
    }
    GVariant* parameters = g_variant_new(kScriptMessageType, poster->channel.c_str(), uri != nullptr ? uri : "",
                                         webkit_frame_is_main_frame(frame), text);
    g_free(text);
    // Both the message and its parameters are floating: the send consumes them.
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(kScriptMessageName, parameters), nullptr,
                                         nullptr, nullptr);
  }
  if (frame != nullptr) g_object_unref(frame);
  if (page != nullptr) g_object_unref(page);
}

// A value that cannot be written, reconfigured or listed.
void define_fixed(JSCValue* object, const char* name, JSCValue* value) {
  jsc_value_object_define_property_data(object, name, static_cast<JSCValuePropertyFlags>(0), value);
}

void freeze(JSCContext* context, JSCValue* object) {
  JSCValue* object_constructor = jsc_context_get_value(context, "Object");
  JSCValue* frozen = jsc_value_object_invoke_method(object_constructor, "freeze", JSC_TYPE_VALUE, object, G_TYPE_NONE);
  if (frozen != nullptr) g_object_unref(frozen);
  g_object_unref(object_constructor);
}

JSCValue* new_object(JSCContext* context) { return jsc_value_new_object(context, nullptr, nullptr); }

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  const guint installation = installation_of(frame) + 1;
  g_object_set_qdata(G_OBJECT(frame), installation_key(), GUINT_TO_POINTER(installation));

  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* handlers = new_object(context);
  for (const auto& channel : channels()) {
    auto* poster = new Poster{};
    g_weak_ref_init(&poster->page, page);
    g_weak_ref_init(&poster->frame, frame);
    poster->installation = installation;
    poster->channel = channel;
    JSCValue* function = jsc_value_new_function(context, "postMessage", reinterpret_cast<GCallback>(&post_message),
                                                poster, &free_poster, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
    JSCValue* handler = new_object(context);
    define_fixed(handler, "postMessage", function);
    freeze(context, handler);
    define_fixed(handlers, channel.c_str(), handler);
    g_object_unref(handler);
    g_object_unref(function);
  }
  freeze(context, handlers);
  JSCValue* webkit = new_object(context);
  define_fixed(webkit, "messageHandlers", handlers);
  freeze(context, webkit);
  JSCValue* global = jsc_context_get_global_object(context);
  define_fixed(global, "webkit", webkit);
  if (JSCException* failure = jsc_context_get_exception(context)) {
    g_warning("script messages are not available in %s: %s", webkit_frame_get_uri(frame),
              jsc_exception_get_message(failure));
    jsc_context_clear_exception(context);
  }
  g_object_unref(global);
  g_object_unref(webkit);
  g_object_unref(handlers);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                               const GVariant* data) {
  auto* names = const_cast<GVariant*>(data);
  if (names == nullptr || !g_variant_is_of_type(names, G_VARIANT_TYPE(kChannelsType))) return;
  GVariantIter iter;
  g_variant_iter_init(&iter, names);
  const gchar* name = nullptr;
  while (g_variant_iter_next(&iter, "&s", &name)) {
    if (name[0] != '\0') channels().emplace_back(name);
  }
  if (channels().empty()) return;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   reinterpret_cast<GCallback>(&on_window_object_cleared), nullptr);
}
