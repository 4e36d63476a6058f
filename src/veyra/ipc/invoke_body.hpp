#pragma once
// Bodies of invoke requests and answers: JSON or raw bytes.

#include <boost/json/value.hpp>

#include <cstdint>
#include <variant>
#include <vector>

namespace veyra {

using InvokeBody = std::variant<boost::json::value, std::vector<std::uint8_t>>;
using InvokeResponseBody = std::variant<boost::json::value, std::vector<std::uint8_t>>;

}  // namespace veyra
