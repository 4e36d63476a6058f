// Messages a page posts on the script-message channel. Our web process
// extension sends each post as a user message stamped with the posting
// frame's URL, security origin and main-frame flag; the text comes with its
// length, whatever characters it holds. The extension refuses a text longer
// than the channel's limit in the page, so none reaches this process.
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/facility/gtk/web_extension/script_message_wire.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace veyra::facility::gtk {

gboolean GtkNativeWebview::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  const char* name = webkit_user_message_get_name(message);
  if (name == nullptr || std::string_view(name) != wire::kScriptMessageName) return FALSE;
  auto& w = *static_cast<GtkNativeWebview*>(self);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(wire::kScriptMessageType))) {
    return TRUE;
  }
  const gchar* channel = nullptr;
  const gchar* frame_url = nullptr;
  const gchar* origin = nullptr;
  gboolean main_frame = FALSE;
  GVariant* text = nullptr;
  g_variant_get(parameters, "(&s&s&sb@ay)", &channel, &frame_url, &origin, &main_frame, &text);
  // The text stays in the engine's buffer: the message is handed on holding
  // a reference to it, however far it travels.
  std::shared_ptr<GVariant> owner(text, &g_variant_unref);
  if (channel == w.description_.message_channel && w.description_.callbacks.script_message) {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(text, &size, 1));
    w.description_.callbacks.script_message(ScriptMessage{
        frame_url, origin, main_frame != FALSE,
        SharedText(std::move(owner), std::string_view(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0))});
  }
  return TRUE;
}

}  // namespace veyra::facility::gtk
