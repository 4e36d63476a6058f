// Messages a page posts on the script-message channel.
#include "veyra/facility/gtk/gtk_webview.hpp"


#include <string>

namespace veyra::facility::gtk {

void GtkNativeWebview::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (!w.description_.callbacks.script_message) return;
  ScriptMessage message;
  // WebKitGTK does not say which frame posted: the main frame's URL stands for it.
  if (const char* uri = webkit_web_view_get_uri(w.view_)) message.frame_url = uri;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    message.body = std::string(text);
    g_free(text);
  }
  w.description_.callbacks.script_message(std::move(message));
}

}  // namespace veyra::facility::gtk
