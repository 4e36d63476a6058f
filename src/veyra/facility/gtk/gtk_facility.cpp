/*
 * Ties the GTK parts together: it starts the toolkit, owns the event loop, menus, automation and
 * data stores, and builds windows and web views that refer to them. create() must succeed first,
 * since it opens the display. Most work is passed on to the part that owns it; the choices made
 * here are which browsing context a new web view gets and how native answers are brought to the
 * loop. Results that callers wait for through a callback arrive on a later turn of that loop.
 */
#include "veyra/facility/gtk/gtk_facility.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/body_allocation.hpp"
#include "veyra/facility/gtk/gtk_browsing_context.hpp"
#include "veyra/facility/gtk/gtk_data_stores.hpp"
#include "veyra/facility/gtk/gtk_monitor.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

#include <fmt/format.h>

namespace veyra::facility::gtk {
std::expected<std::unique_ptr<GtkFacility>, std::string> GtkFacility::create(std::string app_identifier) {
  name_program(app_identifier);
  // Unlike gtk_init, this returns when the display cannot be opened instead of ending the process,
  // so the caller gets an error to show.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    const char* display = g_getenv("DISPLAY");
    return std::unexpected(
        fmt::format("cannot open the display \"{}\" (is an X server running?)", display != nullptr ? display : ""));
  }
  name_program_class(app_identifier);
  tune_allocation_for_bodies();
  // F10 does not open the menu bar: the page may use the key.
  if (auto* settings = gtk_settings_get_default()) g_object_set(settings, "gtk-menu-bar-accel", "", nullptr);
  // The constructor is private, out of reach of make_unique, so that a facility exists only after
  // GTK has started.
  return std::unique_ptr<GtkFacility>(new GtkFacility(std::move(app_identifier)));
}

// Members are set in the order of their declaration, so the directories read `identifier_`, which
// by then holds the name moved out of the parameter. `loop_` is declared before `stores_`, so it
// is there when the stores take their reference and is destroyed after them.
GtkFacility::GtkFacility(std::string app_identifier)
    : identifier_(std::move(app_identifier)),
      data_dir_(std::filesystem::path(g_get_user_data_dir()) / identifier_),
      cache_dir_(std::filesystem::path(g_get_user_cache_dir()) / identifier_),
      stores_(std::make_unique<GtkDataStores>(loop_, data_dir_ / "stores")) {}

// Defined here because GtkDataStores is only declared in the header, and unique_ptr needs the
// whole type to delete it.
GtkFacility::~GtkFacility() = default;

std::expected<InstanceRole, std::string> GtkFacility::claim_instance(bool unique) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto claimed = ApplicationInstance::claim(identifier_, unique);
  if (!claimed) return std::unexpected(std::move(claimed.error()));
  instance_ = std::move(*claimed);
  // Looks for one visible real window, leaving out popups such as menus, and stops at the first.
  // The result is reported through the loop, so the handler does not run inside the activation
  // callback.
  instance_->on_activate([this] {
    bool visible = false;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr && !visible; item = item->next) {
      auto* window = GTK_WINDOW(item->data);
      visible = gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_is_visible(GTK_WIDGET(window));
    }
    // Frees the list only; the windows in it still belong to GTK.
    g_list_free(toplevels);
    loop_.report_later(Reopened{visible});
  });
  return instance_->role();
}

std::optional<std::string> GtkFacility::webview_version() {
  return fmt::format("{}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version());
}

void GtkFacility::hide_application() { hidden_windows_.hide_all(); }

void GtkFacility::show_application() { hidden_windows_.show_hidden(); }

void GtkFacility::set_application_theme(std::optional<config::Theme> theme) {
  VEYRA_ASSERT_MAIN_THREAD();
  appearance_.set_application_theme(theme);
}

// GDK gives the position in logical pixels. It is multiplied by the scale of the monitor under the
// pointer: (100, 50) at scale 2 becomes (200, 100). Without a display, seat or pointer there is no
// answer; without a monitor the scale is 1.
std::optional<PhysicalPosition<double>> GtkFacility::cursor_position() {
  VEYRA_ASSERT_MAIN_THREAD();
  auto* display = gdk_display_get_default();
  auto* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  auto* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  auto* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const double scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
  return PhysicalPosition<double>{x * scale, y * scale};
}

std::expected<std::unique_ptr<Window>, std::string> GtkFacility::create_window(const WindowAttributes& attributes) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!attributes.inner_size) return std::unexpected(std::string("the window has no inner size"));
  return std::make_unique<GtkNativeWindow>(loop_, menus_, attributes);
}

void GtkFacility::set_application_menu(std::optional<MenuDescription> menu) {
  VEYRA_ASSERT_MAIN_THREAD();
  menus_.set_application_menu(std::move(menu));
}

std::vector<NativeMonitor> GtkFacility::monitors() { return all_monitors(); }

// The namespace is needed: inside the class the bare name finds this method, which would call
// itself.
std::optional<NativeMonitor> GtkFacility::primary_monitor() { return gtk::primary_monitor(); }

std::shared_ptr<BrowsingContext> GtkFacility::create_browsing_context(const BrowsingContextOptions& options) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto context = std::make_shared<GtkBrowsingContext>(options.data_directory, false, options.allows_automation,
                                                      data_dir_, cache_dir_);
  if (ignore_tls_errors_) context->ignore_tls_errors();
  if (options.allows_automation) automation_.watch(context->context());
  return context;
}

// Picks the context in a fixed order: incognito wins over a data store identifier, and only
// without both is the context in the description used. The window and the proxy are checked before
// the view is built, so a refusal leaves no half-made web view.
std::expected<std::unique_ptr<Webview>, std::string> GtkFacility::create_webview(Window& window,
                                                                                 WebviewDescription description) {
  VEYRA_ASSERT_MAIN_THREAD();
  std::shared_ptr<GtkBrowsingContext> context;
  if (description.settings.incognito) {
    // A private store of its own, gone with the view.
    context = std::make_shared<GtkBrowsingContext>(std::nullopt, true, description.automation, data_dir_, cache_dir_);
    if (ignore_tls_errors_) context->ignore_tls_errors();
    if (description.automation) automation_.watch(context->context());
  } else if (const auto& store = description.settings.data_store_identifier) {
    context = stores_->open(*store, description.automation, ignore_tls_errors_);
    if (description.automation) automation_.watch(context->context());
  } else {
    // The cast gives null both for a context of another facility and for a missing one, so both
    // end in the same error.
    context = std::dynamic_pointer_cast<GtkBrowsingContext>(description.context);
    if (!context) return std::unexpected(std::string("the browsing context was not made by this facility"));
  }
  auto* host = dynamic_cast<GtkNativeWindow*>(&window);
  if (host == nullptr) return std::unexpected(std::string("the window was not made by this facility"));
  if (!context->use_proxy(description.proxy)) {
    return std::unexpected(std::string("another web view on the same data store uses a different proxy"));
  }
  // Copied now, because the description is moved into the web view on the next line and must not
  // be read afterwards.
  const bool automation = description.automation;
  auto webview = std::make_unique<GtkNativeWebview>(*host, std::move(description), std::move(context));
  if (automation) automation_.adopt(webview->view());
  return webview;
}

std::optional<std::filesystem::path> GtkFacility::downloads_directory() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib has no default for this folder when the user's directories are not set up. The string
  // belongs to GLib and is not freed.
  if (dir == nullptr) return std::nullopt;
  return std::filesystem::path(dir);
}

// The list is read now and delivered later, so a store made or removed in between does not show in
// it.
void GtkFacility::fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  (void)loop_.post([done = std::move(done), ids = stores_->list()]() mutable { done(std::move(ids)); });
}

void GtkFacility::remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  stores_->remove(id, std::move(done));
}

}  // namespace veyra::facility::gtk
