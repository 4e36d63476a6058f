/*
 * Keeps the native menus in step with the menu model and turns native activations back into menu
 * events. A swap changes a slot and the stash under mutex_, then asks for a refresh, which
 * rebuilds the native menus and the table that leads from a native key to its model item. A signal
 * looks its key up in that table, lets the model activate the item and posts the event to the
 * loop; deliver later hands it to the listeners. Callbacks that run later find the manager again
 * through a weak pointer, and do nothing once the application is gone.
 */
#include "veyra/menu/menu_manager.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/menu/default_menu.hpp"
#include "veyra/menu/native_menu.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/message.hpp"

#include <utility>

namespace veyra::menu {
namespace {

constexpr std::string_view kTarget = "veyra::menu";

// The slot holds its menu type-erased; the pointer form of any_cast answers null instead of
// throwing when the slot is empty or holds another type.
std::optional<Menu> menu_in(const WindowMenuSlot& slot) {
  if (const auto* menu = std::any_cast<Menu>(&slot.menu)) return *menu;
  return std::nullopt;
}

}  // namespace

MenuManager::MenuManager(const AppHandle& app, MenuModel model)
    : manager_(app.shared_manager()), runtime_(app.runtime().context()), model_(std::move(model)) {
  VEYRA_ASSERT_MAIN_THREAD();
  std::weak_ptr<AppManager> weak = manager_;
  auto& facility = app.runtime().context().main_thread().facility();
  // Captures a weak pointer rather than `this`, since the handler may be called after the
  // application and its state are gone.
  facility.set_menu_handler([weak](const facility::MenuSignal& signal) {
    const auto manager = weak.lock();
    if (!manager) return;
    if (auto* menus = manager->state->try_get<MenuManager>()) menus->on_native_signal(signal);
  });
  // A strong pointer here would close a cycle: the model's state owns this observer, the observer
  // would own the AppManager, and that leads through its state back to this manager and its model.
  model_.set_change_observer([weak] {
    const auto manager = weak.lock();
    if (!manager) return;
    // The result is dropped because the model edit that led here has no way to report a runtime
    // error.
    if (auto* menus = manager->state->try_get<MenuManager>()) (void)menus->refresh();
  });
}

// Builds a fresh handle from the two weak pointers and answers nothing once either side is gone.
// Storing a handle instead would let the manager keep its own application alive.
std::optional<AppHandle> MenuManager::app() const {
  auto manager = manager_.lock();
  auto runtime = runtime_.lock();
  if (!manager || !runtime) return std::nullopt;
  return AppHandle(runtime::NativeRuntimeHandle(std::move(*runtime)), std::move(manager));
}

// ---- slots and stash ----

std::optional<Menu> MenuManager::app_menu() const {
  std::scoped_lock lock(mutex_);
  return app_menu_;
}

// The caller holds mutex_. Since that mutex is not recursive, code already under it has to call
// this and not window_menu.
std::optional<Menu> MenuManager::slot_menu_locked(const Window& window) const {
  return menu_in(window.menu_slot());
}

std::optional<Menu> MenuManager::window_menu(const Window& window) const {
  std::scoped_lock lock(mutex_);
  return slot_menu_locked(window);
}

bool MenuManager::window_uses_menu(const Window& window, std::string_view id) const {
  const auto menu = window_menu(window);
  return menu && menu->id() == id;
}

bool MenuManager::is_menu_in_use(std::string_view id) const {
  std::scoped_lock lock(mutex_);
  return app_menu_ && app_menu_->id() == id;
}

std::vector<MenuId> MenuManager::stashed_ids() const {
  std::scoped_lock lock(mutex_);
  std::vector<MenuId> ids;
  ids.reserve(stash_.size());
  for (const auto& [id, menu] : stash_) ids.push_back(id);
  return ids;
}

// Use is judged by id, so the caller must overwrite the slot first; otherwise the old menu would
// find itself there and stay stashed. With menu "7" as application menu and in one window,
// remove_app_menu still finds "7" in the window and keeps it; giving that window another menu then
// erases it.
void MenuManager::release_locked(const AppHandle& app, const std::optional<Menu>& menu) {
  if (!menu) return;
  const auto& id = menu->id();
  if (app_menu_ && app_menu_->id() == id) return;
  for (const auto& window : app.manager().windows().all()) {
    const auto held = slot_menu_locked(window);
    if (held && held->id() == id) return;
  }
  stash_.erase(id);
}

std::expected<std::optional<Menu>, Error> MenuManager::set_app_menu(Menu menu) {
  const auto handle = app();
  if (!handle) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  std::optional<Menu> previous;
  {
    std::scoped_lock lock(mutex_);
    previous = std::exchange(app_menu_, menu);
    // When the same menu is set again, the slot already holds it at this point, so its id counts
    // as in use and the stash entry stays.
    release_locked(*handle, previous);
    // A menu may sit in several slots at once; the check keeps it to one entry in the multimap.
    if (!stash_.contains(menu.id())) stash_.emplace(menu.id(), menu);
  }
  // mutex_ has to be free by now: on the main thread refresh rebuilds at once, and refresh_now
  // locks it again. An error from here does not undo the swap.
  if (auto shown = refresh(); !shown) return std::unexpected(shown.error());
  return previous;
}

std::expected<std::optional<Menu>, Error> MenuManager::remove_app_menu() {
  const auto handle = app();
  if (!handle) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  std::optional<Menu> previous;
  {
    std::scoped_lock lock(mutex_);
    previous = std::exchange(app_menu_, std::nullopt);
    release_locked(*handle, previous);
  }
  // Runs even when there was no menu to remove; the answer is then an empty optional, not an
  // error.
  if (auto shown = refresh(); !shown) return std::unexpected(shown.error());
  return previous;
}

std::expected<std::optional<Menu>, Error> MenuManager::set_window_menu(const Window& window, Menu menu) {
  const auto handle = app();
  if (!handle) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  std::optional<Menu> previous;
  {
    std::scoped_lock lock(mutex_);
    auto& slot = window.menu_slot();
    previous = menu_in(slot);
    slot.menu = menu;
    // refresh_now passes over slots marked app_wide, so with the mark left on, the window's own
    // menu would not be shown.
    slot.app_wide = false;
    release_locked(*handle, previous);
    if (!stash_.contains(menu.id())) stash_.emplace(menu.id(), menu);
  }
  if (auto shown = refresh(); !shown) return std::unexpected(shown.error());
  return previous;
}

// ---- native menus ----

std::expected<void, Error> MenuManager::refresh() {
  auto runtime = runtime_.lock();
  if (!runtime) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  if (runtime->on_main_thread()) {
    refresh_now();
    return {};
  }
  // One refresh covers every change made before it runs.
  if (refresh_pending_.exchange(true)) return {};
  std::weak_ptr<AppManager> weak = manager_;
  auto posted = runtime->post(runtime::message::Task{[weak] {
    const auto manager = weak.lock();
    if (!manager) return;
    if (auto* menus = manager->state->try_get<MenuManager>()) menus->refresh_now();
  }});
  if (!posted) {
    // Without this reset, later calls from other threads would take a refresh to be on its way and
    // post none.
    refresh_pending_ = false;
    return std::unexpected(Error(posted.error()));
  }
  return {};
}

void MenuManager::refresh_now() {
  VEYRA_ASSERT_MAIN_THREAD();
  // Cleared before the slots are read: a change that arrives during the rebuild then posts another
  // refresh. Cleared afterwards, such a change could be missed.
  refresh_pending_ = false;
  const auto handle = app();
  if (!handle) return;
  std::optional<Menu> application;
  std::vector<std::pair<runtime::WindowId, Menu>> own;
  const auto windows = handle->manager().windows().all();
  {
    // Copies the menus out under the lock, so that the native calls below run without it.
    std::scoped_lock lock(mutex_);
    application = app_menu_;
    for (const auto& window : windows) {
      if (window.menu_slot().app_wide) continue;
      if (auto menu = slot_menu_locked(window)) own.emplace_back(window.dispatcher().id(), std::move(*menu));
    }
  }
  // The table is rebuilt from nothing, so keys of replaced native menus no longer resolve and
  // their late signals are dropped. The pop-up table is left alone, so a refresh does not cut off
  // a pop-up's items.
  shown_.clear();
  auto& main = handle->runtime().context().main_thread();
  if (application) {
    auto native = describe_native(*application);
    shown_.merge(native.objects);
    main.facility().set_application_menu(std::move(native.description));
  } else {
    main.facility().set_application_menu(std::nullopt);
  }
  for (auto& [id, menu] : own) {
    auto found = main.windows().find(id);
    // A window can be listed by the application while its native object is already gone; it is
    // skipped and the others still get their menus.
    if (found == main.windows().end() || !found->second.inner) continue;
    auto native = describe_native(menu);
    shown_.merge(native.objects);
    found->second.inner->set_menu(std::move(native.description));
  }
}

void MenuManager::on_native_signal(const facility::MenuSignal& signal) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto runtime = runtime_.lock();
  if (!runtime) return;
  if (std::holds_alternative<facility::QuitRequested>(signal)) {
    auto& main = runtime->main_thread();
    if (!main.exiting()) main.exit_request_handshake();
    return;
  }
  const auto key = std::get<facility::MenuActivated>(signal).key;
  auto found = shown_.find(key);
  if (found == shown_.end()) {
    found = popup_shown_.find(key);
    if (found == popup_shown_.end()) return;
  }
  // A copy, not a reference: activating a check item changes the model, whose observer refreshes
  // at once on this thread and clears shown_, the table `found` may point into.
  const MenuItemKind item = found->second;
  if (auto event = model_.activate(item)) {
    // Through the queue, as every native activation travels; a loop that has
    // ended takes no more.
    (void)runtime->post(runtime::message::UserEvent{runtime::MenuEvent{std::move(event->id)}});
  }
}

// ---- listeners ----

void MenuManager::on_menu_event(GlobalMenuListener listener) {
  std::scoped_lock lock(listeners_mutex_);
  global_listeners_.push_back(std::move(listener));
}

void MenuManager::on_window_menu_event(std::string label, WindowMenuListener listener) {
  std::scoped_lock lock(listeners_mutex_);
  window_listeners_.insert_or_assign(std::move(label), std::move(listener));
}

void MenuManager::deliver(const AppHandle& app, const MenuEvent& event) const {
  std::vector<GlobalMenuListener> global;
  std::vector<std::pair<std::string, WindowMenuListener>> per_window;
  {
    std::scoped_lock lock(listeners_mutex_);
    global = global_listeners_;
    per_window.assign(window_listeners_.begin(), window_listeners_.end());
  }
  // Windows are looked up by label only now, so one closed since its listener was registered is
  // passed over.
  for (const auto& listener : global) listener(app, event);
  for (const auto& [label, listener] : per_window) {
    if (auto window = app.manager().get_window(label)) listener(*window, event);
  }
}

// ---- pop-ups ----

std::expected<void, Error> MenuManager::popup(const Window& window, const MenuContainer& menu,
                                              std::optional<runtime::Position> position) const {
  const auto& context = window.dispatcher().context();
  std::weak_ptr<AppManager> weak = manager_;
  // Described on the calling thread; the task on the main thread only hands the finished
  // description over.
  auto native = std::make_shared<NativeMenu>(describe_native(menu));
  auto shown = context.request<bool>([&](runtime::ReplySender<bool> reply) {
    return runtime::message::Window{
        window.dispatcher().id(),
        runtime::window_message::Apply{[weak, native, position, reply = std::move(reply)](
                                           runtime::WindowTarget& target) mutable {
          std::optional<LogicalPosition<double>> at;
          if (position) at = runtime::to_logical(*position, target.window.scale_factor());
          if (const auto manager = weak.lock()) {
            // Stored before the pop-up opens, so that a choice made while popup_menu is still
            // running finds its item. The assignment replaces the table of the previous pop-up.
            if (auto* menus = manager->state->try_get<MenuManager>()) menus->popup_shown_ = std::move(native->objects);
          }
          target.window.popup_menu(native->description, at);
          reply.send(true);
        }}};
  });
  if (!shown) {
    // A window whose native object is gone shows nothing, and that is no error.
    if (shown.error().kind() == runtime::ErrorKind::FailedToReceiveMessage) return {};
    return std::unexpected(Error(shown.error()));
  }
  return {};
}

// ---- installation ----

MenuManager* menu_manager(const AppHandle& app) { return app.state().try_get<MenuManager>(); }

MenuManager& install_menu_manager(const AppHandle& app) {
  auto& state = app.state();
  // A second call returns here, so the given handle's existing manager, its model and its event
  // route stay as they are.
  if (auto* existing = state.try_get<MenuManager>()) return *existing;
  state.emplace<MenuManager>(app, MenuModel(app.package_info().name));
  auto& manager = *state.try_get<MenuManager>();
  app.manager().menu_event_listeners = [](const AppHandle& handle, const runtime::MenuEvent& event) {
    if (auto* menus = menu_manager(handle)) menus->deliver(handle, MenuEvent{event.id});
  };
  return manager;
}

// A failure to build the menu is wrapped as ErrorKind::Menu with its text, while one from
// set_app_menu passes through unchanged. A menu that was installed before is replaced and dropped.
std::expected<void, Error> install_default_app_menu(const AppHandle& app) {
  auto& manager = install_menu_manager(app);
  const auto& package = app.package_info();
  const auto& bundle = app.config().bundle;
  DefaultMenuInfo info{package.name, package.version.to_text(), bundle.publisher, bundle.copyright};
  auto menu = default_menu(manager.model(), info);
  if (!menu) return std::unexpected(Error(ErrorKind::Menu, {menu.error().text()}));
  auto installed = manager.set_app_menu(std::move(*menu));
  if (!installed) return std::unexpected(installed.error());
  return {};
}

}  // namespace veyra::menu
