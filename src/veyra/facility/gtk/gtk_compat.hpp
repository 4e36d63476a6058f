#pragma once
// The one place that knows which GTK and WebKitGTK versions we build against.
// Everything else includes this header instead of the toolkit headers. (X11's
// own headers define macros such as Bool and None: include <gdk/gdkx.h> last,
// and only where X11 is needed.)

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "the GTK facility needs WebKitGTK 2.40 or newer (webkit_web_view_evaluate_javascript)"
#endif

namespace veyra::facility::gtk {

// Owns one GObject reference.
struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a new reference to `object`.
template <typename T>
GObjectPtr<T> ref(T* object) {
  if (object != nullptr) g_object_ref(object);
  return GObjectPtr<T>(object);
}

// A signal handler with its real signature, connected without casts at the call site.
template <typename F>
gulong connect(gpointer instance, const char* signal, F* handler, gpointer data) {
  return g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(handler), data, nullptr,
                               static_cast<GConnectFlags>(0));
}

}  // namespace veyra::facility::gtk
