/*
 * Holds menus as a tree of shared nodes, each with one description record, and gives callers light
 * handles that pair a node with the state of its model. Copies of a handle therefore see the same
 * item, and one item may sit in several containers. An edit checks its input, changes the record
 * or child list under the model's mutex, and tells the observer after letting the mutex go. A
 * refused edit changes nothing and tells no one. Activation takes the same path for check items
 * and also answers the event to send.
 */
#include "veyra/menu/menu_model.hpp"

#include "veyra/menu/text.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace veyra::menu {

namespace detail {

// Shared by a model and the handles made from it, so it lives as long as the last of them.
struct ModelState {
  explicit ModelState(std::string name) : app_name(std::move(name)) {}
  const std::string app_name;
  // Starts at 1, so the first generated id is "1" and the next "2". Ids that callers choose are
  // not compared with these.
  std::atomic<std::uint32_t> counter{1};
  // Guards every record of this model; held only inside this file, never
  // across a call out of it.
  std::mutex mutex;

  // Apart from the record mutex, so that installing an observer does not wait for menu edits.
  std::mutex observer_mutex;
  std::function<void()> observer;
  // Tells the observer; called with no lock of the model held.
  void changed() {
    std::function<void()> copy;
    {
      std::scoped_lock lock(observer_mutex);
      // Calling a copy lets the observer install another one without deadlock, and keeps the
      // function alive if another thread replaces it during the call.
      copy = observer;
    }
    if (copy) copy();
  }
};

// Children are shared, so a node lives while a parent or a handle holds it. The id, kind and
// predefined kind are written before the node is handed out and not afterwards, which is why they
// are read without the lock; the other fields need it.
struct Node {
  ItemDescription description;
  std::vector<std::shared_ptr<Node>> children;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Releases the children without recursion, so that dropping a deeply nested
  // chain of submenus cannot overflow the stack. A child whose only owner is
  // this list can be reached by no one else, so its own children are taken
  // over here before it goes.
  ~Node() {
    std::vector<std::shared_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
      std::shared_ptr<Node> node = std::move(pending.back());
      pending.pop_back();
      // For a chain A > B > C held only by A, dropping A queues B; B's child C moves to the queue,
      // B goes with an empty list, and C follows in the next round. A node that someone else still
      // holds has a higher count and keeps its children.
      if (node.use_count() == 1) {
        for (auto& child : node->children) pending.push_back(std::move(child));
        node->children.clear();
      }
    }
  }
};

}  // namespace detail

namespace {

using detail::ModelState;
using detail::Node;

std::shared_ptr<Node> node_of(const MenuItemKind& item) {
  return std::visit([](const auto& handle) { return handle.node(); }, item);
}

// Nodes store just a kind, so the typed handle is rebuilt from it here. A new ObjectKind needs its
// own case, or its nodes come back as plain MenuItem handles.
MenuItemKind wrap(const std::shared_ptr<ModelState>& state, const std::shared_ptr<Node>& node) {
  switch (node->description.kind) {
    case ObjectKind::Submenu: return Submenu(state, node);
    case ObjectKind::Predefined: return PredefinedMenuItem(state, node);
    case ObjectKind::Check: return CheckMenuItem(state, node);
    case ObjectKind::IconItem: return IconMenuItem(state, node);
    case ObjectKind::MenuItem:
    case ObjectKind::Menu:  // never a child
      break;
  }
  return MenuItem(state, node);
}

std::shared_ptr<Node> make_node(const MenuModel& model, ObjectKind kind,
                                std::optional<MenuId> id) {
  auto node = std::make_shared<Node>();
  node->description.kind = kind;
  // The counter advances only when no id is given.
  node->description.id = id ? std::move(*id) : model.next_id();
  return node;
}

// A settled accelerator: parsed, and carrying a key a native item can answer to.
std::expected<std::optional<Accelerator>, MenuError> settle_accelerator(
    std::optional<std::string_view> text) {
  // No text is a success that carries an empty optional, meaning "no accelerator"; callers must
  // keep it apart from the error case.
  if (!text) return std::optional<Accelerator>{};
  auto parsed = parse_accelerator(*text);
  if (auto* error = std::get_if<AcceleratorError>(&parsed)) return std::unexpected(MenuError(*error));
  const Accelerator accelerator = std::get<Accelerator>(parsed);
  // A text can parse well and still name a key that no native item can be given, so this is a
  // second, separate refusal.
  if (!key_is_creatable(accelerator.key)) {
    return std::unexpected(MenuError(uncreatable_key_error(accelerator.key)));
  }
  return accelerator;
}

// Having no icon passes, and so does an icon that is not an Image; only image data is examined.
std::expected<void, MenuError> check(const std::optional<Icon>& icon) {
  if (!icon) return {};
  if (const auto* image = std::get_if<Image>(&*icon)) {
    auto checked = check_icon(*image);
    if (!checked) return std::unexpected(checked.error());
  }
  return {};
}

// Both labels come from the same raw text and are replaced together, so that no platform goes on
// showing an old one.
void set_texts(ItemDescription& description, std::string shown, std::string gtk_label) {
  description.text = std::move(shown);
  description.gtk_label = std::move(gtk_label);
}

// True when `target` is `root` or lies below it.
bool reaches(const Node* root, const Node* target) {
  // Walks with its own list instead of recursion, so depth cannot overflow the stack. The caller
  // holds the model's mutex, since child lists are read.
  std::vector<const Node*> pending{root};
  std::unordered_set<const Node*> seen;
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (node == target) return true;
    // A submenu may hang under several parents; each node is expanded once, which keeps heavily
    // shared trees from being walked again and again.
    if (!seen.insert(node).second) continue;
    for (const auto& child : node->children) pending.push_back(child.get());
  }
  return false;
}

// Changes a record under the model's lock, then tells the observer.
template <typename Change>
void change_record(ModelState& state, Change&& change) {
  {
    std::scoped_lock lock(state.mutex);
    std::forward<Change>(change)();
  }
  // The lock is gone by now because an observer may read menus, for example through describe, and
  // that locks the same non-recursive mutex.
  state.changed();
}

}  // namespace

// ---- MenuModel ----

MenuModel::MenuModel(std::string app_name)
    : state_(std::make_shared<ModelState>(std::move(app_name))) {}

const std::string& MenuModel::app_name() const { return state_->app_name; }

MenuId MenuModel::next_id() const {
  // fetch_add hands each caller a different number even across threads; relaxed order is enough
  // because nothing else is published through the counter.
  return std::to_string(state_->counter.fetch_add(1, std::memory_order_relaxed));
}

// Answers an event for an enabled plain, check or icon item, and nothing for other kinds or a
// disabled item. An enabled check item at false becomes true, the observer is told, and the event
// carries its id; a disabled one keeps its mark.
std::optional<MenuEvent> MenuModel::activate(const MenuItemKind& item) const {
  const auto node = node_of(item);
  std::optional<MenuEvent> event;
  bool flipped = false;
  {
    std::scoped_lock lock(state_->mutex);
    ItemDescription& description = node->description;
    const bool reports = description.kind == ObjectKind::MenuItem ||
                         description.kind == ObjectKind::Check ||
                         description.kind == ObjectKind::IconItem;
    if (reports && description.enabled) {
      flipped = description.kind == ObjectKind::Check;
      if (flipped) description.checked = !description.checked;
      event = MenuEvent{description.id};
    }
  }
  // Only a flipped mark alters a record, so activating a plain item causes no refresh. The
  // observer runs before the event is returned, so the new mark is already visible to whoever
  // receives it.
  if (flipped) state_->changed();
  return event;
}

// Replaces the earlier observer for every copy that shares this state. An empty function turns the
// notifications off, as changed() tests for one.
void MenuModel::set_change_observer(std::function<void()> observer) const {
  std::scoped_lock lock(state_->observer_mutex);
  state_->observer = std::move(observer);
}

// ---- MenuHandle ----

MenuHandle::MenuHandle(std::shared_ptr<ModelState> state, std::shared_ptr<Node> node)
    : state_(std::move(state)), node_(std::move(node)) {}

// Needs no lock, as the id is fixed at creation. The reference is good for as long as something
// holds the node.
const MenuId& MenuHandle::id() const { return node_->description.id; }

// The copy is taken under the lock, so its fields belong together, and the caller can work on it
// while others edit the item.
ItemDescription MenuHandle::describe() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description;
}

const MenuId& item_id(const MenuItemKind& item) {
  // The return type is spelled out because a lambda would otherwise return the id by value, and
  // the reference handed on would dangle.
  return std::visit([](const auto& handle) -> const MenuId& { return handle.id(); }, item);
}

ObjectKind item_kind(const MenuItemKind& item) { return node_of(item)->description.kind; }

// ---- MenuContainer ----

namespace {

// Inserts at `position`, or at the end when there is none, under one lock.
std::expected<void, MenuError> insert_nodes_locked(ModelState& state, Node& container,
                                            std::span<const MenuItemKind> items,
                                            std::optional<std::size_t> position) {
  std::vector<std::shared_ptr<Node>> nodes;
  nodes.reserve(items.size());
  for (const auto& item : items) nodes.push_back(node_of(item));
  std::scoped_lock lock(state.mutex);
  auto& children = container.children;
  // The end is read under the lock, so an append lands behind whatever another thread has just
  // added.
  const std::size_t at = position.value_or(children.size());
  // A position equal to the size is valid and appends. With three children, 3 is accepted and 4
  // answers PositionBeyondEnd{4, 3}.
  if (at > children.size()) {
    return std::unexpected(MenuError(PositionBeyondEnd{at, children.size()}));
  }
  // All items are checked before the first goes in, so one bad item leaves the container as it
  // was. Testing each against the present tree is enough: the insertion adds links only out of
  // this container, so a cycle needs an item that already leads back to it.
  for (const auto& node : nodes) {
    // If File holds Recent, appending File to Recent is refused, because the walk from File
    // arrives at Recent. Adding a submenu to itself is refused too, as the walk starts at its own
    // target.
    if (node->description.kind == ObjectKind::Submenu && reaches(node.get(), &container)) {
      return std::unexpected(MenuError(SubmenuCycle{}));
    }
  }
  // Nothing here refuses a repeated item: the same node may appear twice in a list or in several
  // containers, and an edit then shows in each place.
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), nodes.begin(),
                  nodes.end());
  return {};
}

std::expected<void, MenuError> insert_nodes(ModelState& state, Node& container,
                                            std::span<const MenuItemKind> items,
                                            std::optional<std::size_t> position) {
  // The locked part is a function of its own so that its lock ends on return, before changed()
  // runs.
  auto inserted = insert_nodes_locked(state, container, items, position);
  // An empty list succeeds without waking the observer, although its position was still checked.
  if (inserted && !items.empty()) state.changed();
  return inserted;
}

}  // namespace

std::expected<void, MenuError> MenuContainer::insert_items(std::span<const MenuItemKind> items,
                                                           std::size_t position) const {
  return insert_nodes(*state_, *node_, items, position);
}

std::expected<void, MenuError> MenuContainer::insert(const MenuItemKind& item,
                                                     std::size_t position) const {
  return insert_items(std::span(&item, 1), position);
}

std::expected<void, MenuError> MenuContainer::append_items(
    std::span<const MenuItemKind> items) const {
  // Passes no position instead of the current size, which could be out of date by the time the
  // lock is taken.
  return insert_nodes(*state_, *node_, items, std::nullopt);
}

std::expected<void, MenuError> MenuContainer::append(const MenuItemKind& item) const {
  return append_items(std::span(&item, 1));
}

std::expected<void, MenuError> MenuContainer::prepend_items(
    std::span<const MenuItemKind> items) const {
  // Gives the same order as prepending the items one after another: A, B, C put before X become C,
  // B, A, X.
  std::vector<MenuItemKind> reversed(items.rbegin(), items.rend());
  return insert_items(reversed, 0);
}

std::expected<void, MenuError> MenuContainer::prepend(const MenuItemKind& item) const {
  return insert_items(std::span(&item, 1), 0);
}

std::expected<void, MenuError> MenuContainer::remove_locked(const MenuItemKind& item) const {
  const auto node = node_of(item);
  std::scoped_lock lock(state_->mutex);
  auto& children = node_->children;
  // Compares nodes, not ids: another item with an equal id is not removed. If the item was
  // inserted twice, only its first place is cleared.
  const auto found = std::ranges::find(children, node);
  if (found == children.end()) return std::unexpected(MenuError(NotAChild{}));
  children.erase(found);
  return {};
}

std::expected<void, MenuError> MenuContainer::remove(const MenuItemKind& item) const {
  auto removed = remove_locked(item);
  if (removed) state_->changed();
  return removed;
}

// A position at or past the end answers nothing and tells no one: with two children, 1 removes the
// last and 2 removes none. The removed item stays usable through the returned handle and can be
// inserted elsewhere.
std::optional<MenuItemKind> MenuContainer::remove_at(std::size_t position) const {
  std::shared_ptr<Node> removed;
  {
    std::scoped_lock lock(state_->mutex);
    auto& children = node_->children;
    if (position >= children.size()) return std::nullopt;
    removed = children[position];
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(position));
  }
  state_->changed();
  return wrap(state_, removed);
}

// The list is a snapshot, so later insertions and removals do not show in it, while its handles
// still lead to the live items. Wrapping outside the lock is fine because it reads just the fixed
// kind.
std::vector<MenuItemKind> MenuContainer::items() const {
  std::vector<std::shared_ptr<Node>> children;
  {
    std::scoped_lock lock(state_->mutex);
    children = node_->children;
  }
  std::vector<MenuItemKind> items;
  items.reserve(children.size());
  for (const auto& child : children) items.push_back(wrap(state_, child));
  return items;
}

std::optional<MenuItemKind> MenuContainer::get(std::string_view id) const {
  std::shared_ptr<Node> found;
  {
    std::scoped_lock lock(state_->mutex);
    // Looks at direct children only, not inside submenus, and takes the first match, since equal
    // ids are not ruled out.
    for (const auto& child : node_->children) {
      if (child->description.id == id) {
        found = child;
        break;
      }
    }
  }
  if (!found) return std::nullopt;
  return wrap(state_, found);
}

// ---- Menu ----

Menu Menu::create(const MenuModel& model) {
  return Menu(model.state(), make_node(model, ObjectKind::Menu, std::nullopt));
}

Menu Menu::with_id(const MenuModel& model, MenuId id) {
  return Menu(model.state(), make_node(model, ObjectKind::Menu, std::move(id)));
}

std::expected<Menu, MenuError> Menu::with_items(const MenuModel& model,
                                                std::span<const MenuItemKind> items) {
  Menu menu = create(model);
  // On a refused list the new menu is dropped and the error returned; the items themselves are
  // unchanged and can be used again.
  if (auto appended = menu.append_items(items); !appended) {
    return std::unexpected(appended.error());
  }
  return menu;
}

// ---- Submenu ----

namespace {

// Writes the record without the lock and without telling the observer, which is sound only while
// no handle to the node exists yet.
std::shared_ptr<Node> make_labelled(const MenuModel& model, ObjectKind kind,
                                    std::optional<MenuId> id, std::string_view text,
                                    bool enabled) {
  auto node = make_node(model, kind, std::move(id));
  set_texts(node->description, shown_text(text), gtk_mnemonic_text(text));
  node->description.enabled = enabled;
  return node;
}

}  // namespace

Submenu Submenu::create(const MenuModel& model, std::string_view text, bool enabled) {
  return Submenu(model.state(),
                 make_labelled(model, ObjectKind::Submenu, std::nullopt, text, enabled));
}

Submenu Submenu::with_id(const MenuModel& model, MenuId id, std::string_view text,
                         bool enabled) {
  return Submenu(model.state(),
                 make_labelled(model, ObjectKind::Submenu, std::move(id), text, enabled));
}

std::expected<Submenu, MenuError> Submenu::with_items(const MenuModel& model,
                                                      std::string_view text, bool enabled,
                                                      std::span<const MenuItemKind> items) {
  Submenu submenu = create(model, text, enabled);
  if (auto appended = submenu.append_items(items); !appended) {
    return std::unexpected(appended.error());
  }
  return submenu;
}

std::expected<Submenu, MenuError> Submenu::with_id_and_items(
    const MenuModel& model, MenuId id, std::string_view text, bool enabled,
    std::span<const MenuItemKind> items) {
  Submenu submenu = with_id(model, std::move(id), text, enabled);
  if (auto appended = submenu.append_items(items); !appended) {
    return std::unexpected(appended.error());
  }
  return submenu;
}

std::expected<Submenu, MenuError> Submenu::with_icon(const MenuModel& model,
                                                     std::optional<MenuId> id,
                                                     std::string_view text, bool enabled,
                                                     std::optional<Icon> icon) {
  // Checked before the node is made, so a refused icon uses up no generated id.
  if (auto checked = check(icon); !checked) return std::unexpected(checked.error());
  auto node = make_labelled(model, ObjectKind::Submenu, std::move(id), text, enabled);
  node->description.icon = std::move(icon);
  return Submenu(model.state(), std::move(node));
}

std::string Submenu::text() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.text;
}

void Submenu::set_text(std::string_view text) const {
  // Both texts are worked out before the lock is taken, which keeps the time under it short.
  std::string shown = shown_text(text);
  std::string gtk_label = gtk_mnemonic_text(text);
  change_record(*state_, [&] { set_texts(node_->description, std::move(shown), std::move(gtk_label)); });
}

bool Submenu::is_enabled() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.enabled;
}

void Submenu::set_enabled(bool enabled) const {
  change_record(*state_, [&] { node_->description.enabled = enabled; });
}

std::expected<void, MenuError> Submenu::set_icon(std::optional<Icon> icon) const {
  // A refused icon leaves the present one in place, while an empty optional passes the check and
  // removes it.
  if (auto checked = check(icon); !checked) return checked;
  change_record(*state_, [&] { node_->description.icon = std::move(icon); });
  return {};
}

// ---- items ----

std::string AcceleratedItem::text() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.text;
}

void AcceleratedItem::set_text(std::string_view text) const {
  std::string shown = shown_text(text);
  std::string gtk_label = gtk_mnemonic_text(text);
  change_record(*state_, [&] { set_texts(node_->description, std::move(shown), std::move(gtk_label)); });
}

bool AcceleratedItem::is_enabled() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.enabled;
}

void AcceleratedItem::set_enabled(bool enabled) const {
  change_record(*state_, [&] { node_->description.enabled = enabled; });
}

std::expected<void, MenuError> AcceleratedItem::set_accelerator(
    std::optional<std::string_view> text) const {
  auto accelerator = settle_accelerator(text);
  if (!accelerator) return std::unexpected(accelerator.error());
  // The dereference takes away the expected, not the optional: no text stores an empty accelerator
  // and so clears the old one, whereas a bad text has already returned and left it untouched.
  change_record(*state_, [&] { node_->description.accelerator = *accelerator; });
  return {};
}

std::optional<Accelerator> AcceleratedItem::accelerator() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.accelerator;
}

std::expected<MenuItem, MenuError> MenuItem::create(const MenuModel& model,
                                                    std::optional<MenuId> id,
                                                    std::string_view text, bool enabled,
                                                    std::optional<std::string_view> accelerator) {
  // The accelerator is settled first, so a bad one fails the call before a node or an id is made.
  auto settled = settle_accelerator(accelerator);
  if (!settled) return std::unexpected(settled.error());
  auto node = make_labelled(model, ObjectKind::MenuItem, std::move(id), text, enabled);
  node->description.accelerator = *settled;
  return MenuItem(model.state(), std::move(node));
}

std::expected<CheckMenuItem, MenuError> CheckMenuItem::create(
    const MenuModel& model, std::optional<MenuId> id, std::string_view text, bool enabled,
    bool checked, std::optional<std::string_view> accelerator) {
  auto settled = settle_accelerator(accelerator);
  if (!settled) return std::unexpected(settled.error());
  auto node = make_labelled(model, ObjectKind::Check, std::move(id), text, enabled);
  node->description.checked = checked;
  node->description.accelerator = *settled;
  return CheckMenuItem(model.state(), std::move(node));
}

bool CheckMenuItem::is_checked() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.checked;
}

// Sets the mark whether or not the item is enabled and produces no menu event, unlike an
// activation. The observer is told even when the value stays the same.
void CheckMenuItem::set_checked(bool checked) const {
  change_record(*state_, [&] { node_->description.checked = checked; });
}

std::expected<IconMenuItem, MenuError> IconMenuItem::create(
    const MenuModel& model, std::optional<MenuId> id, std::string_view text, bool enabled,
    std::optional<Icon> icon, std::optional<std::string_view> accelerator) {
  // With both a bad accelerator and a bad icon, the caller hears about the accelerator.
  auto settled = settle_accelerator(accelerator);
  if (!settled) return std::unexpected(settled.error());
  if (auto checked = check(icon); !checked) return std::unexpected(checked.error());
  auto node = make_labelled(model, ObjectKind::IconItem, std::move(id), text, enabled);
  node->description.accelerator = *settled;
  node->description.icon = std::move(icon);
  return IconMenuItem(model.state(), std::move(node));
}

std::expected<void, MenuError> IconMenuItem::set_icon(std::optional<Icon> icon) const {
  if (auto checked = check(icon); !checked) return checked;
  change_record(*state_, [&] { node_->description.icon = std::move(icon); });
  return {};
}

std::expected<PredefinedMenuItem, MenuError> PredefinedMenuItem::create(
    const MenuModel& model, PredefinedKind kind, std::optional<std::string_view> text,
    std::optional<AboutMetadata> about) {
  // Metadata counts for an About item alone. For any other kind it is dropped before the icon
  // check, so a bad icon in it cannot fail the call.
  if (kind != PredefinedKind::About) about.reset();
  if (about && about->icon) {
    if (auto checked = check_icon(*about->icon); !checked) {
      return std::unexpected(checked.error());
    }
  }
  auto node = make_node(model, ObjectKind::Predefined, std::nullopt);
  node->description.predefined = kind;
  // A given text, even an empty one, replaces the default on every platform; only a missing one
  // leads to the default wording.
  if (text) {
    set_texts(node->description, shown_text(*text), gtk_mnemonic_text(*text));
  } else {
    // The default text, in the Linux facility's word where that differs.
    set_texts(node->description, predefined_default_text(kind, model.app_name()),
              gtk_mnemonic_text(predefined_linux_raw_text(kind, model.app_name())));
  }
  node->description.enabled = true;
  node->description.about = std::move(about);
  return PredefinedMenuItem(model.state(), std::move(node));
}

// Takes the default texts and no metadata, so there is nothing to check and it cannot fail, unlike
// create.
PredefinedMenuItem PredefinedMenuItem::with_id(const MenuModel& model, MenuId id, PredefinedKind kind) {
  auto node = make_node(model, ObjectKind::Predefined, std::move(id));
  node->description.predefined = kind;
  set_texts(node->description, predefined_default_text(kind, model.app_name()),
            gtk_mnemonic_text(predefined_linux_raw_text(kind, model.app_name())));
  node->description.enabled = true;
  return PredefinedMenuItem(model.state(), std::move(node));
}

// Read without the lock, as it is written once at creation.
PredefinedKind PredefinedMenuItem::kind() const { return node_->description.predefined; }

std::string PredefinedMenuItem::text() const {
  std::scoped_lock lock(state_->mutex);
  return node_->description.text;
}

// Changes just the wording; the kind stays, and the default text does not come back by itself.
void PredefinedMenuItem::set_text(std::string_view text) const {
  std::string shown = shown_text(text);
  std::string gtk_label = gtk_mnemonic_text(text);
  change_record(*state_, [&] { set_texts(node_->description, std::move(shown), std::move(gtk_label)); });
}

}  // namespace veyra::menu
