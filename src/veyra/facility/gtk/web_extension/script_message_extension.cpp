// The web process side of script messages. WebKit loads this module into each
// web process of a browsing context, with the context's channel names as
// initialization data. Every time a frame gets a new window object (default
// script world) the frame gets `window.webkit.messageHandlers.<channel>
// .postMessage(text)`. A post becomes a user message to the view that carries
// the channel, the posting frame's URL, its security origin and main-frame
// flag, and the whole text: the UI process learns who posted from the engine,
// never from the page.
//
// A function handed from one document to another (a parent keeping a
// reference to its child's function, then navigating the child) must not speak
// for the frame's next document. WebKit gives no signal for every new document
// (none at all for documents that cannot run scripts), so each installation
// leaves a number in the document's global object of our own isolated script
// world, where no page script can read or write; a function speaks only while
// its frame's current document holds its number. The origin is read in that
// world too: what the page's own world says about itself can be redefined.
//
// A post longer than its channel's limit is refused here, before its text is
// converted, with a TypeError naming the limit: the UI process never holds it.

#include "veyra/facility/gtk/web_extension/script_message_wire.hpp"

#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using veyra::facility::gtk::wire::kChannelsType;
using veyra::facility::gtk::wire::kChannelType;
using veyra::facility::gtk::wire::kScriptMessageName;

constexpr const char* kInstallationName = "veyraInstallation";

struct Channel {
  std::string name;
  std::uint64_t max_bytes = 0;  // the longest text a frame may post, in bytes of UTF-8
};

// Read once at initialization, then only read; the web process runs scripts on one thread.
std::vector<Channel>& channels() {
  static std::vector<Channel> list;
  return list;
}

// The world where the extension keeps its marks and reads origins.
WebKitScriptWorld* stamp_world() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("veyra-script-message-stamp");
  return world;
}

// A number for every installation in this process (never 0, and exact as a JS number).
double next_installation() {
  static double last = 0;
  return ++last;
}

// What one postMessage function speaks for.
struct Poster {
  GWeakRef page;
  GWeakRef frame;
  double installation = 0;
  std::string channel;
  std::uint64_t max_bytes = 0;
  // The origin of the installation's document, read at its first post: a
  // document keeps its origin, and a function speaks for no other document.
  std::string origin;
};

void free_poster(gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  g_weak_ref_clear(&poster->page);
  g_weak_ref_clear(&poster->frame);
  delete poster;
}

// The installation mark of the frame's current document, or 0 if it has none.
double installation_of(JSCContext* stamp_context) {
  JSCValue* mark = jsc_context_get_value(stamp_context, kInstallationName);
  const double installation = jsc_value_is_number(mark) ? jsc_value_to_double(mark) : 0;
  g_object_unref(mark);
  return installation;
}

// The frame's security origin as the engine holds it ("null" when opaque).
std::string origin_of(JSCContext* stamp_context) {
  std::string origin = "null";
  JSCValue* value = jsc_context_evaluate(stamp_context, "self.origin", -1);
  if (value != nullptr && jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    origin = text;
    g_free(text);
  }
  if (value != nullptr) g_object_unref(value);
  if (jsc_context_get_exception(stamp_context) != nullptr) jsc_context_clear_exception(stamp_context);
  return origin;
}

// The number of UTF-16 code units that valid UTF-8 text stands for.
std::size_t utf16_units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The length of a string in UTF-16 code units, read without converting it:
// `length` of a string primitive is its own, fixed property, which the page
// cannot change. -1 when it cannot be read.
double units_of(JSCValue* message) {
  JSCValue* length = jsc_value_object_get_property(message, "length");
  const double units = length != nullptr && jsc_value_is_number(length) ? jsc_value_to_double(length) : -1;
  if (length != nullptr) g_object_unref(length);
  return units;
}

// The posted text as UTF-8 with its length, U+0000 included; none when it
// cannot be carried whole. JSC's conversion stops at a lone surrogate (it has
// no UTF-8 form), so the converted text must stand for all of the string's
// `units` code units. GLib's validation stops at a zero byte: each stretch
// between zeros is checked apart. Takes `bytes` over.
GVariant* text_of(GBytes* bytes, double units) {
  gsize size = 0;
  const auto* data = static_cast<const gchar*>(g_bytes_get_data(bytes, &size));
  const std::string_view whole(data != nullptr ? data : "", size);
  bool valid = true;
  for (std::size_t at = 0; valid && at <= whole.size();) {
    const std::size_t zero = std::min(whole.find('\0', at), whole.size());
    valid = g_utf8_validate_len(whole.data() + at, zero - at, nullptr);
    at = zero + 1;
  }
  valid = valid && units == static_cast<double>(utf16_units(whole));
  GVariant* text = valid ? g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE) : nullptr;
  g_bytes_unref(bytes);
  return text;
}

void throw_too_long(JSCValue* message, std::uint64_t max_bytes) {
  const std::string text = "postMessage: the message is larger than " + std::to_string(max_bytes) + " bytes";
  jsc_context_throw_with_name(jsc_value_get_context(message), "TypeError", text.c_str());
}

// postMessage(message): strings only; anything else is dropped here.
void post_message(JSCValue* message, gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  if (message == nullptr || !jsc_value_is_string(message)) return;
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&poster->page));
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&poster->frame));
  if (page != nullptr && frame != nullptr) {
    JSCContext* stamp_context = webkit_frame_get_js_context_for_script_world(frame, stamp_world());
    GVariant* text = nullptr;
    GBytes* bytes = nullptr;
    // Each UTF-16 code unit is at least one byte of UTF-8: a string with more
    // units than the limit has bytes is refused before it is converted.
    const double units = units_of(message);
    if (installation_of(stamp_context) != poster->installation) {
      // A document that is gone: the post is dropped.
    } else if (units > static_cast<double>(poster->max_bytes)) {
      throw_too_long(message, poster->max_bytes);
    } else if (bytes = jsc_value_to_string_as_bytes(message); g_bytes_get_size(bytes) > poster->max_bytes) {
      g_bytes_unref(bytes);
      throw_too_long(message, poster->max_bytes);
    } else if (text = text_of(bytes, units); text == nullptr) {
      // Never delivered cut: the page learns that it was not sent.
      jsc_context_throw_with_name(jsc_value_get_context(message), "TypeError",
                                  "postMessage: the text is not well-formed Unicode (a lone surrogate)");
    } else {
      const char* uri = webkit_frame_get_uri(frame);
      if (poster->origin.empty()) poster->origin = origin_of(stamp_context);
      GVariant* fields[] = {g_variant_new_string(poster->channel.c_str()),
                            g_variant_new_string(uri != nullptr ? uri : ""), g_variant_new_string(poster->origin.c_str()),
                            g_variant_new_boolean(webkit_frame_is_main_frame(frame)), text};
      GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
      // Both the message and its parameters are floating: the send consumes them.
      webkit_web_page_send_message_to_view(page, webkit_user_message_new(kScriptMessageName, parameters), nullptr,
                                           nullptr, nullptr);
    }
    g_object_unref(stamp_context);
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

// Marks the frame's new document in our world; the functions installed now speak for it alone.
double mark_document(WebKitFrame* frame) {
  const double installation = next_installation();
  JSCContext* stamp_context = webkit_frame_get_js_context_for_script_world(frame, stamp_world());
  JSCValue* mark = jsc_value_new_number(stamp_context, installation);
  jsc_context_set_value(stamp_context, kInstallationName, mark);
  g_object_unref(mark);
  g_object_unref(stamp_context);
  return installation;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  const double installation = mark_document(frame);

  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* handlers = new_object(context);
  for (const auto& channel : channels()) {
    auto* poster = new Poster{};
    g_weak_ref_init(&poster->page, page);
    g_weak_ref_init(&poster->frame, frame);
    poster->installation = installation;
    poster->channel = channel.name;
    poster->max_bytes = channel.max_bytes;
    JSCValue* function = jsc_value_new_function(context, "postMessage", reinterpret_cast<GCallback>(&post_message),
                                                poster, &free_poster, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
    JSCValue* handler = new_object(context);
    define_fixed(handler, "postMessage", function);
    freeze(context, handler);
    define_fixed(handlers, channel.name.c_str(), handler);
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
  guint64 max_bytes = 0;
  while (g_variant_iter_next(&iter, "(&st)", &name, &max_bytes)) {
    if (name[0] != '\0') channels().push_back(Channel{name, max_bytes});
  }
  if (channels().empty()) return;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   reinterpret_cast<GCallback>(&on_window_object_cleared), nullptr);
}
