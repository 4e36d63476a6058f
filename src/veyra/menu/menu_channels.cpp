/*
 * Keeps a map from item id and web view label to the channel that hears the item, and sends
 * activations through it. One mutex guards the map. Channels are sent on, and replaced or dropped
 * ones released, only once that mutex is free again.
 */
#include "veyra/menu/menu_channels.hpp"

#include <boost/json/string.hpp>

#include <optional>
#include <vector>

namespace veyra::menu {

void MenuChannels::register_channel(const Webview& webview, MenuId id, std::uint32_t channel) {
  std::optional<Channel> replaced;  // dropped outside the lock: its end may reach the page
  std::scoped_lock lock(mutex_);
  std::optional<Channel> shared;
  for (const auto& [key, held] : channels_) {
    if (key.second == webview.label() && held.id() == channel) {
      shared = held;
      break;
    }
  }
  if (!shared) shared.emplace(channel, webview);
  Key key{std::move(id), webview.label()};
  if (auto found = channels_.find(key); found != channels_.end()) {
    replaced = std::exchange(found->second, std::move(*shared));
    return;
  }
  channels_.emplace(std::move(key), std::move(*shared));
}

void MenuChannels::deliver(std::string_view id) const {
  std::vector<Channel> targets;
  {
    std::scoped_lock lock(mutex_);
    // Keys sort by id and then by label, and an empty label sorts before any other, so the walk
    // starts at the id's first entry and stops at the next id.
    for (auto it = channels_.lower_bound(Key{MenuId(id), std::string()});
         it != channels_.end() && it->first.first == id; ++it) {
      targets.push_back(it->second);
    }
  }
  if (targets.empty()) return;
  const boost::json::value message = boost::json::string(id);
  for (const auto& channel : targets) channel.send(message);
}

void MenuChannels::forget_webview(std::string_view webview_label) {
  // Declared before the lock and so destroyed after it: the erased channels end with the mutex
  // already released.
  std::vector<Channel> dropped;
  std::scoped_lock lock(mutex_);
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->first.second == webview_label) {
      dropped.push_back(std::move(it->second));
      it = channels_.erase(it);
    } else {
      ++it;
    }
  }
}

void MenuChannels::clear() {
  std::map<Key, Channel, std::less<>> dropped;  // released after the lock
  std::scoped_lock lock(mutex_);
  dropped.swap(channels_);
}

std::size_t MenuChannels::size() const {
  std::scoped_lock lock(mutex_);
  return channels_.size();
}

}  // namespace veyra::menu
