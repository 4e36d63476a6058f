// Tovenmark Dev: one window whose web view loads the to-do web app.

#include "tovenmark/context.hpp"
#include "tovenmark/context_values.hpp"
#include "veyra/core/fatal.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/facility/gtk/renderer_setting.hpp"
#include "veyra/runtime/create_webview.hpp"
#include "veyra/startup/run.hpp"

#include <fmt/format.h>

#include <memory>
#include <string>

int main() {
  namespace gtk = veyra::facility::gtk;
  const bool automation = veyra::runtime::automation_enabled();
  // Before the toolkit starts: WebKitGTK reads its renderer setting once.
  gtk::apply_renderer_setting(automation);
  auto created = gtk::GtkFacility::create(std::string(tovenmark::values::kIdentifier));
  if (!created) veyra::fatal::stop(fmt::format("error while running veyra application: {}", created.error()));
  // One instance per session, claimed before anything touches the web data
  // store. A WebDriver session starts the program itself and needs that
  // process, so under automation the id is registered without being claimed.
  auto role = (*created)->claim_instance(!automation);
  if (!role) veyra::fatal::stop(fmt::format("error while running veyra application: {}", role.error()));
  if (*role == gtk::InstanceRole::HandedOver) return 0;
  // Lives until the process ends from inside the event loop.
  static std::unique_ptr<gtk::GtkFacility> facility = std::move(*created);
  veyra::run(tovenmark::assets(), tovenmark::make_context, *facility);
}
