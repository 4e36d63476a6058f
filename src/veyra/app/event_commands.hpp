#pragma once
// The bodies of the "event" plugin's page commands: "listen", "unlisten",
// "emit" and "emit_to". Each reads its arguments from the call's JSON payload
// (names checked while they are read) and answers a JSON value or an error.

#include "veyra/app/app_error.hpp"
#include "veyra/event/listeners.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string_view>

namespace veyra {

class Webview;

namespace event_commands {

// The text an argument error carries for a name that fails the rule.
inline constexpr std::string_view kEventNameRule =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// any thread. `generation` is the calling document's, as the transport
// stamped the call when it arrived: a listen that runs after its page was
// replaced records nothing.
std::expected<boost::json::value, Error> listen(const Webview& caller, const boost::json::value& args,
                                                event::DocumentGeneration generation);
std::expected<boost::json::value, Error> unlisten(const Webview& caller, const boost::json::value& args);
std::expected<boost::json::value, Error> emit(const Webview& caller, const boost::json::value& args);
std::expected<boost::json::value, Error> emit_to(const Webview& caller, const boost::json::value& args);

}  // namespace event_commands
}  // namespace veyra
