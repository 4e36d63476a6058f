#pragma once
// Event names: letters and digits of any script, "-", "/", ":" and "_". The
// empty name passes. Names are stored and compared byte for byte.

#include <string_view>

namespace veyra::event {

// any thread. False also for text that is not well-formed UTF-8.
bool is_valid_event_name(std::string_view name);

}  // namespace veyra::event
