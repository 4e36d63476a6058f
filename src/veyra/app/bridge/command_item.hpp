#pragma once
// One argument of a command, as its extractor sees it: the command's name,
// the argument's key (camelCase, as pages send it), the call's message and
// access entries. Whole records are read with read_command_arguments
// (ipc/arguments.hpp); these read single values with the same texts.

#include "veyra/app/bridge/channel.hpp"
#include "veyra/app/bridge/invoke.hpp"
#include "veyra/config/argument_error.hpp"
#include "veyra/config/json_decode.hpp"
#include "veyra/core/state_manager.hpp"
#include "veyra/ipc/arguments.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veyra {

struct CommandItem {
  std::string_view name;
  std::string_view key;
  const InvokeMessage& message;
  const std::optional<ResolvedAccess>& acl;

  // The payload's member `key` as a T; a std::optional T may be absent or null.
  template <typename T>
  std::expected<T, std::string> value() const {
    constexpr bool optional = config::argument_detail::kOptional<T>;
    using config::ArgumentErrorKind;
    auto fail = [&](ArgumentErrorKind kind, config::ConfigError cause = {}) {
      return std::unexpected(config::make_argument_error(kind, key, std::move(cause)).message(name));
    };
    if (key.empty()) {
      if constexpr (!optional) return fail(ArgumentErrorKind::UnnamedRequired);
      return T{};
    }
    const auto* json = std::get_if<boost::json::value>(&message.payload);
    // Bytes have no keys: even an optional key fails, rather than reading as absent.
    if (json == nullptr) return fail(ArgumentErrorKind::BytesPayload);
    const auto* object = json->if_object();
    const boost::json::value* found = object != nullptr ? object->if_contains(key) : nullptr;
    if (found == nullptr) {
      if constexpr (!optional) return fail(ArgumentErrorKind::MissingKey);
      return T{};
    }
    T out{};
    if (auto ok = config::json_read::decode(*found, out); !ok) {
      return fail(ArgumentErrorKind::InvalidValue, std::move(ok.error()));
    }
    return out;
  }

  // The channel named by the payload's member `key`.
  std::expected<Channel, std::string> channel() const {
    auto raw = value<boost::json::value>();
    if (!raw) return std::unexpected(std::move(raw.error()));
    return Channel::from_argument(*raw, message.webview);
  }

  // A value the application keeps in its state registry.
  template <typename T>
  std::expected<std::reference_wrapper<T>, std::string> state() const {
    if (T* value = message.state().template try_get<T>()) return std::ref(*value);
    return std::unexpected(ipc::state_not_managed_text(key, name));
  }
};

}  // namespace veyra
