#pragma once
// The channels through which pages hear the activations of their own items.
// An entry is keyed by the web view that registered it and the item's id: a
// view hears the ids it registered, two views registering one id each hear
// it, and a later registration by the same view replaces its earlier one. A
// web view's entries go when it closes.

#include "veyra/app/bridge/channel.hpp"
#include "veyra/menu/item_description.hpp"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace veyra::menu {

class MenuChannels {
 public:
  // any thread, for everything below.
  void register_channel(std::string_view webview_label, MenuId id, Channel channel);
  // Sends `id`, as a JSON text, on every channel registered for it.
  void deliver(std::string_view id) const;
  // Drops the entries of a web view that closed.
  void forget_webview(std::string_view webview_label);
  std::size_t size() const;

 private:
  // (item id, web view label), so that one id's channels sit together.
  using Key = std::pair<MenuId, std::string>;
  mutable std::mutex mutex_;
  std::map<Key, Channel, std::less<>> channels_;
};

}  // namespace veyra::menu
