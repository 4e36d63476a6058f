#pragma once
// The channels through which pages hear the activations of their own items.
// An entry is keyed by the web view that registered it and the item's id: a
// view hears the ids it registered, two views registering one id each hear
// it, and a later registration by the same view replaces its earlier one. A
// web view's entries go when it closes. Entries of one web view that name the
// same page channel share one host channel, so that its messages stay in one
// numbered sequence and the page hears it end only when no entry holds it.

#include "veyra/app/bridge/channel.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/menu/item_description.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace veyra::menu {

class MenuChannels {
 public:
  // any thread, for everything below.
  void register_channel(const Webview& webview, MenuId id, std::uint32_t channel);
  // Sends `id`, as a JSON text, on every channel registered for it.
  void deliver(std::string_view id) const;
  // Drops the entries of a web view that closed.
  void forget_webview(std::string_view webview_label);
  // Drops every entry. At exit: a host channel holds its web view, which
  // holds the application that holds these entries.
  void clear();
  std::size_t size() const;

 private:
  // (item id, web view label), so that one id's channels sit together.
  using Key = std::pair<MenuId, std::string>;
  mutable std::mutex mutex_;
  std::map<Key, Channel, std::less<>> channels_;
};

}  // namespace veyra::menu
