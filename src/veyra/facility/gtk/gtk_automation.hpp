#pragma once
// Browser automation (WebDriver) on WebKitGTK. A context that allows automation
// answers each session it starts: it names the application (WebKitWebDriver
// matches the name against the session's browserName) and hands the session
// the web views it asks for: the first web view built under automation (the
// main window's), then a new view in a window of its own for each later request.
// A web view that the session closes closes its window.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"

#include <memory>

namespace veyra::facility::gtk {

struct AutomationState;

class GtkAutomation {
 public:
  GtkAutomation();
  ~GtkAutomation();
  GtkAutomation(const GtkAutomation&) = delete;
  GtkAutomation& operator=(const GtkAutomation&) = delete;

  // main thread. Used by sessions started from now on.
  void set_application_info(ApplicationInfo info);
  // main thread. Answers the sessions started on `context`, which allows automation.
  void watch(WebKitWebContext* context);
  // main thread. A web view built to be controlled by automation, inside one of
  // the application's windows.
  void adopt(WebKitWebView* view);

 private:
  // Shared with the signal handlers, which may outlive this object.
  std::shared_ptr<AutomationState> state_;
};

}  // namespace veyra::facility::gtk
