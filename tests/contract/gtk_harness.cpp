// The window contract on the real GTK shell: one Xvfb with a window manager
// (openbox) and one facility for the whole binary.

#include "window_contract.hpp"

#include "../e2e/fake_settings_portal.hpp"
#include "../e2e/session_bus.hpp"
#include "../e2e/x_display.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtk/gtk.h>

namespace veyra::contract {
namespace {

// The display, its window manager and the facility, for every test of the binary.
class GtkEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    display_ = std::make_unique<e2e::XDisplay>(true);
    char pattern[] = "/tmp/veyra-contract-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // Stores of this run only, never ~/.local/share.
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    threads::set_main_thread();
    // The desktop's style comes from a settings portal of the test's own.
    bus_ = std::make_unique<e2e::SessionBus>();
    ASSERT_FALSE(bus_->address().empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    portal = std::make_unique<e2e::FakeSettingsPortal>(bus_->address(), 2);
    ASSERT_TRUE(portal->ready());
    auto created = facility::gtk::GtkFacility::create("dev.veyra.contract");
    ASSERT_TRUE(created.has_value()) << created.error();
    facility = std::move(*created);
  }
  void TearDown() override {
    facility.reset();
    portal.reset();
    bus_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    display_.reset();
  }

  static inline std::unique_ptr<facility::gtk::GtkFacility> facility;
  static inline std::unique_ptr<e2e::FakeSettingsPortal> portal;

 private:
  std::unique_ptr<e2e::SessionBus> bus_;
  std::unique_ptr<e2e::XDisplay> display_;
  std::filesystem::path home_;
};

// Runs GDK's requests through the X server and hands every event that came
// back to GTK.
void drain() {
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
  }
}

class GtkHarness final : public FacilityHarness {
 public:
  facility::Facility& facility() override { return *GtkEnvironment::facility; }

  // Turns the loop on every event, and at least every 10 ms, for up to 5 s:
  // the window manager answers some requests with property changes only.
  bool wait_until(const std::function<bool()>& done) override {
    drain();
    if (done()) return true;
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    const guint tick = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = false;
    while (!(met = done()) && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, TRUE);
      drain();
    }
    g_source_remove(tick);
    return met;
  }

  void settle() override {
    drain();
    drain();
  }

  // The portal's color-scheme: 1 dark, 2 light. The change reaches the
  // facility over the bus, on later turns of the loop.
  void set_desktop_theme(config::Theme theme) override {
    GtkEnvironment::portal->set(theme == config::Theme::Dark ? 1 : 2);
    settle();
  }

  // Items whose box holds an image with pixels, found through the menu bar and its submenus.
  std::vector<std::string> items_with_icons(facility::Window& window) override {
    std::vector<std::string> out;
    auto* toplevel = reinterpret_cast<GtkWidget*>(window.native_handle());
    if (auto* bar = find(toplevel, GTK_TYPE_MENU_BAR)) collect(bar, out);
    return out;
  }

 private:
  static GtkWidget* find(GtkWidget* widget, GType type) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = find(GTK_WIDGET(c->data), type);
    g_list_free(children);
    return found;
  }
  static void collect(GtkWidget* shell, std::vector<std::string>& out) {
    GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* i = items; i != nullptr; i = i->next) {
      auto* item = GTK_WIDGET(i->data);
      if (!GTK_IS_MENU_ITEM(item)) continue;
      auto* image = find(item, GTK_TYPE_IMAGE);
      if (image != nullptr && gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF &&
          gtk_image_get_pixbuf(GTK_IMAGE(image)) != nullptr) {
        auto* label = find(item, GTK_TYPE_LABEL);
        out.emplace_back(label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : "");
      }
      if (auto* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) collect(submenu, out);
    }
    g_list_free(items);
  }
};

INSTANTIATE_TEST_SUITE_P(Facility, WindowContract,
                         ::testing::Values(HarnessFactory{"gtk", [] { return std::make_unique<GtkHarness>(); }}),
                         harness_name);

}  // namespace
}  // namespace veyra::contract

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new veyra::contract::GtkEnvironment);
  return RUN_ALL_TESTS();
}
