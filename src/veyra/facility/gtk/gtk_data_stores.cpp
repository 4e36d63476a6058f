/*
 * Turns store identifiers into folder names and back, and keeps a table from each identifier to
 * the context last opened for it. Opening fills the table. Removal reads it to choose between
 * refusing, deleting the folder at once, and having WebKit clear the data before the folder goes.
 * Listing ignores the table and reads the folder names on disk, so it also finds stores that were
 * not opened in this run. The table has no lock: open, list and remove all assert the main thread.
 */
#include "veyra/facility/gtk/gtk_data_stores.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk::data_stores";

int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The dashes of the 36-character form, which split it 8-4-4-4-12. Each group has an even length,
// so a pair of digits read from a group's start never runs into a dash.
bool is_dash_at(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Deletes a store's folder; false when there was none or it could not be deleted.
bool delete_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto removed = std::filesystem::remove_all(folder, ec);
  if (ec) log::error(kTarget, "cannot delete {}: {}", folder.string(), ec.message());
  // Zero removed means that there was no folder, which is not an error for remove_all but still
  // answers false.
  return !ec && removed > 0;
}

struct Clearing {
  std::filesystem::path folder;
  std::move_only_function<void(bool)> done;
};

}  // namespace

// Reads two hex digits per byte: "ab" gives 10 * 16 + 11 = 171. The length check comes first and
// carries the rest: 36 characters less 4 dashes are 32 digits, so exactly 16 bytes are written and
// text[i + 1] stays inside the text.
std::optional<DataStoreId> parse_uuid(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  DataStoreId id{};
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (is_dash_at(i)) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = nibble(text[i]);
    const int lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    id[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return id;
}

std::string format_uuid(const DataStoreId& id) {
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, which puts them at text positions 8, 13, 18 and 23,
    // where parse_uuid expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += fmt::format("{:02x}", id[i]);
  }
  return out;
}

// A store opened in this process. WebKit may keep the data manager a little
// longer than our last web view on it: the weak reference tells.
struct GtkDataStores::Entry {
  std::weak_ptr<GtkBrowsingContext> context;
  GWeakRef manager;

  explicit Entry(const std::shared_ptr<GtkBrowsingContext>& opened) : context(opened) {
    g_weak_ref_init(&manager, opened->data_manager());
  }
  ~Entry() { g_weak_ref_clear(&manager); }
  // GLib tracks a GWeakRef by its address, so an entry must stay where it was built; the table
  // therefore holds entries through unique_ptr.
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

GtkDataStores::GtkDataStores(GtkEventLoop& loop, std::filesystem::path root) : loop_(loop), root_(std::move(root)) {}

GtkDataStores::~GtkDataStores() = default;

std::shared_ptr<GtkBrowsingContext> GtkDataStores::open(const DataStoreId& id, bool allows_automation,
                                                        bool ignore_tls_errors) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (auto found = open_.find(id); found != open_.end()) {
    // A live context is returned as it is: the two flags count only when a context is made. An
    // expired entry falls through and is replaced below.
    if (auto context = found->second->context.lock()) return context;
  }
  const auto dir = folder(id);
  std::error_code ec;
  // Made now, so that the store is listed from its first use on.
  std::filesystem::create_directories(dir, ec);
  if (ec) log::error(kTarget, "cannot create {}: {}", dir.string(), ec.message());
  auto context = std::make_shared<GtkBrowsingContext>(dir, false, allows_automation, dir, dir);
  if (ignore_tls_errors) context->ignore_tls_errors();
  open_.insert_or_assign(id, std::make_unique<Entry>(context));
  return context;
}

std::vector<DataStoreId> GtkDataStores::list() const {
  VEYRA_ASSERT_MAIN_THREAD();
  std::vector<DataStoreId> ids;
  std::error_code ec;
  // With the error code overload, a root that does not exist yet gives an empty range, and so an
  // empty list, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
    if (!entry.is_directory(ec)) continue;
    if (auto id = parse_uuid(entry.path().filename().string())) ids.push_back(*id);
  }
  std::ranges::sort(ids);
  return ids;
}

void GtkDataStores::remove(const DataStoreId& id, std::move_only_function<void(bool)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  // Posted rather than called, so that `done` never runs inside remove() itself.
  auto answer = [this](std::move_only_function<void(bool)> d, bool ok) {
    (void)loop_.post([d = std::move(d), ok]() mutable { d(ok); });
  };
  WebKitWebsiteDataManager* manager = nullptr;
  if (auto found = open_.find(id); found != open_.end()) {
    if (!found->second->context.expired()) {
      log::warn(kTarget, "data store {} is in use by a web view", format_uuid(id));
      answer(std::move(done), false);
      return;
    }
    // Takes a strong reference, or null when the manager is gone. It must be read before the
    // erase, which clears the weak reference; the unref at the end gives it back.
    manager = static_cast<WebKitWebsiteDataManager*>(g_weak_ref_get(&found->second->manager));
    open_.erase(found);
  }
  if (manager == nullptr) {
    answer(std::move(done), delete_folder(folder(id)));
    return;
  }
  // Still open in WebKit: its data goes first, through WebKit, then the folder.
  webkit_website_data_manager_clear(
      manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Clearing> clearing(static_cast<Clearing*>(data));
        GError* error = nullptr;
        if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error) == FALSE) {
          log::error(kTarget, "cannot clear {}: {}", clearing->folder.string(), error != nullptr ? error->message : "");
          g_clear_error(&error);
        }
        // Already on a later turn, so `done` is called directly. A failed clear is only logged;
        // the answer tells whether the folder was deleted.
        clearing->done(delete_folder(clearing->folder));
      },
      new Clearing{folder(id), std::move(done)});
  g_object_unref(manager);
}

}  // namespace veyra::facility::gtk
