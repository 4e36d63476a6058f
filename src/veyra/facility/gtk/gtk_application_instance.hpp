#pragma once
// The application's identity on the desktop. The program is named after the
// application id, which makes the class part of its X11 WM_CLASS and its
// Wayland app id the id (the name of its desktop file). On the session bus it
// is a GtkApplication under that id, and so runs once per session: a second
// start asks the first to present itself and ends. The program keeps its own
// event loop: the application object is only registered, never run; its
// D-Bus calls arrive through GLib's default main context, which the loop runs.

#include "veyra/facility/gtk/gtk_compat.hpp"

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace veyra::facility::gtk {

// main thread, before the display is opened: the program's name.
void name_program(const std::string& app_id);
// main thread, once the display is open (opening it sets a class of its own):
// the class part of WM_CLASS.
void name_program_class(const std::string& app_id);

enum class InstanceRole {
  // This process holds the id on the session bus; later starts activate it.
  Primary,
  // Registered without holding the id (automation), or no session bus: the
  // process runs on its own.
  Alone,
  // Another instance holds the id and was asked to present itself: end with 0.
  HandedOver,
};

// How long a second start waits for the instance that holds the id.
inline constexpr std::chrono::seconds kInstanceAnswerDeadline{10};

class ApplicationInstance {
 public:
  // main thread, after the display is opened and before any web data store is
  // touched. `unique` false registers the id without claiming it. The error
  // (another instance holds the id but did not answer within `deadline`) is a
  // start-up failure.
  static std::expected<std::unique_ptr<ApplicationInstance>, std::string> claim(
      const std::string& app_id, bool unique, std::chrono::milliseconds deadline = kInstanceAnswerDeadline);
  ~ApplicationInstance();
  ApplicationInstance(const ApplicationInstance&) = delete;
  ApplicationInstance& operator=(const ApplicationInstance&) = delete;

  InstanceRole role() const { return role_; }

  // main thread. Runs on every activation from another start (primary only).
  void on_activate(std::function<void()> handler) { on_activate_ = std::move(handler); }

 private:
  ApplicationInstance(GtkApplication* app, InstanceRole role);
  static void activated(GApplication*, gpointer self);

  GtkApplication* app_ = nullptr;
  InstanceRole role_;
  std::function<void()> on_activate_;
};

}  // namespace veyra::facility::gtk
