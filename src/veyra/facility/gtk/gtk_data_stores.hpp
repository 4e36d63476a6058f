#pragma once
// Persistent web data stores named by a 16-byte identifier. Linux has no such
// stores of its own: each is a folder named by the identifier's UUID text under
// `<application data directory>/stores/`, opened as one browsing context that
// the web views with the same identifier share. The table holds the contexts
// weakly, so a store is in use exactly while a web view holds its context.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/gtk/gtk_browsing_context.hpp"
#include "veyra/facility/gtk/gtk_event_loop.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::facility::gtk {

// "0123abcd-4567-89ab-cdef-0123456789ab", either case; none for other text.
std::optional<DataStoreId> parse_uuid(std::string_view text);
// Lower case, with the four dashes.
std::string format_uuid(const DataStoreId& id);

class GtkDataStores {
 public:
  // `loop` answers removals; it must outlive this.
  GtkDataStores(GtkEventLoop& loop, std::filesystem::path root);
  ~GtkDataStores();
  GtkDataStores(const GtkDataStores&) = delete;
  GtkDataStores& operator=(const GtkDataStores&) = delete;

  // main thread. The context of store `id`: the open one, or a new one on its
  // folder (made when missing).
  std::shared_ptr<GtkBrowsingContext> open(const DataStoreId& id, bool allows_automation, bool ignore_tls_errors);
  // main thread. The identifiers of the stores on disk, in order.
  std::vector<DataStoreId> list() const;
  // main thread. Refused (false) while a web view uses the store, or when there
  // is no such store. Otherwise its data is cleared when WebKit still has it
  // open, then its folder is deleted. `done` runs later on the main thread.
  void remove(const DataStoreId& id, std::move_only_function<void(bool)> done);

 private:
  struct Entry;
  std::filesystem::path folder(const DataStoreId& id) const { return root_ / format_uuid(id); }

  GtkEventLoop& loop_;
  std::filesystem::path root_;
  std::map<DataStoreId, std::unique_ptr<Entry>> open_;
};

}  // namespace veyra::facility::gtk
