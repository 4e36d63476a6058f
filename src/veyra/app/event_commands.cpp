/*
 * Decodes the JSON arguments of the page's event commands, then calls the event bus or the
 * listener registry. Each command reads its required arguments one by one through the helpers and
 * returns at the first error, so nothing is emitted, registered or removed until all of them have
 * been read. The payload is optional and travels on as JSON text, the form the bus takes. Commands
 * without a result of their own answer JSON null.
 */
#include "veyra/app/event_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/config/json_decode.hpp"
#include "veyra/event/event_name.hpp"
#include "veyra/ipc/bridge_text.hpp"

#include <boost/json/serialize.hpp>

namespace veyra::event_commands {
namespace {

// The error takes the key before the command, the reverse of the order in this signature.
Error invalid(std::string_view command, std::string_view key, std::string_view message) {
  return Error(ErrorKind::InvalidArgs, {key, command, message});
}

// The returned pointer refers into `args`, which must outlive it. Arguments that are not an object
// count as having no keys, while a key present with the value null is found and left to the typed
// readers to judge.
std::expected<const boost::json::value*, Error> required(std::string_view command, const boost::json::value& args,
                                                         std::string_view key) {
  const auto* object = args.if_object();
  const auto* found = object != nullptr ? object->if_contains(key) : nullptr;
  if (found == nullptr) {
    return std::unexpected(Error::other(ipc::bridge_text(ipc::BridgeText::MissingKey, {command, key})));
  }
  return found;
}

// The payload as JSON text: absent or null is "null".
std::string payload_of(const boost::json::value& args) {
  const auto* object = args.if_object();
  const auto* found = object != nullptr ? object->if_contains("payload") : nullptr;
  return found != nullptr ? boost::json::serialize(*found) : std::string("null");
}

// The returned view points into the JSON string inside `args` and is valid only while that string
// stays unchanged.
std::expected<std::string_view, Error> event_name(std::string_view command, const boost::json::value& args) {
  auto value = required(command, args, "event");
  if (!value) return std::unexpected(value.error());
  const auto* text = (*value)->if_string();
  if (text == nullptr) {
    // The decode is run only for its message; calling error() relies on it refusing a value that
    // is not a string.
    std::string ignored;
    return std::unexpected(invalid(command, "event", config::json_read::decode(**value, ignored).error().message()));
  }
  const std::string_view name(*text);
  // Checking here reports a bad name as an invalid `event` argument of this command; left to the
  // bus, it would come back as IllegalEventName.
  if (!event::is_valid_event_name(name)) return std::unexpected(invalid(command, "event", kEventNameRule));
  return name;
}

std::expected<event::EventTarget, Error> target(std::string_view command, const boost::json::value& args) {
  auto value = required(command, args, "target");
  if (!value) return std::unexpected(value.error());
  auto read = event::target_from_json(**value);
  if (!read) return std::unexpected(invalid(command, "target", read.error()));
  return std::move(*read);
}

std::expected<std::uint32_t, Error> u32(std::string_view command, const boost::json::value& args,
                                        std::string_view key) {
  auto value = required(command, args, key);
  if (!value) return std::unexpected(value.error());
  std::uint32_t number = 0;
  if (auto ok = config::json_read::decode(**value, number); !ok) {
    return std::unexpected(invalid(command, key, ok.error().message()));
  }
  return number;
}

}  // namespace

std::expected<boost::json::value, Error> listen(const Webview& caller, const boost::json::value& args,
                                                event::DocumentGeneration generation) {
  auto name = event_name("listen", args);
  if (!name) return std::unexpected(name.error());
  auto to = target("listen", args);
  if (!to) return std::unexpected(to.error());
  auto handler = u32("listen", args, "handler");
  if (!handler) return std::unexpected(handler.error());
  auto id = listen_js(caller, *name, *to, *handler, generation);
  if (!id) return std::unexpected(id.error());
  return boost::json::value(*id);
}

std::expected<boost::json::value, Error> unlisten(const Webview& caller, const boost::json::value& args) {
  auto name = event_name("unlisten", args);
  if (!name) return std::unexpected(name.error());
  auto id = u32("unlisten", args, "eventId");
  if (!id) return std::unexpected(id.error());
  // Nothing is read back from the registry, so the answer does not tell the page whether the id
  // was registered.
  caller.app_handle().manager().listeners.unlisten_js(*name, *id);
  return nullptr;
}

std::expected<boost::json::value, Error> emit(const Webview& caller, const boost::json::value& args) {
  auto name = event_name("emit", args);
  if (!name) return std::unexpected(name.error());
  if (auto sent = emit_filter(caller.app_handle().manager(), *name, payload_of(args), nullptr); !sent) {
    return std::unexpected(sent.error());
  }
  return nullptr;
}

std::expected<boost::json::value, Error> emit_to(const Webview& caller, const boost::json::value& args) {
  // The target is read first: with both `target` and `event` absent, the error names `target`, the
  // same key the command table reports for a bytes payload.
  auto to = target("emit_to", args);
  if (!to) return std::unexpected(to.error());
  auto name = event_name("emit_to", args);
  if (!name) return std::unexpected(name.error());
  // Qualified to name the bus function, since this command shares its name.
  if (auto sent = veyra::emit_to(caller.app_handle().manager(), *to, *name, payload_of(args)); !sent) {
    return std::unexpected(sent.error());
  }
  return nullptr;
}

}  // namespace veyra::event_commands
