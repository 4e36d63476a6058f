#pragma once
// Why the asset scheme could not answer a request with an asset. Each error
// has a fixed text, which the scheme sends as the body of its 500 answer.

#include <string>

namespace veyra {

struct AssetError {
  enum class Kind {
    NotFound,            // detail: the looked-up path
    Undecodable,         // detail: the key whose data does not decode
    InvalidHeaderValue,  // detail: the header's name
    RandomSourceFailed,  // no detail
  };
  Kind kind;
  std::string detail{};

  std::string text() const;

  friend bool operator==(const AssetError&, const AssetError&) = default;
};

}  // namespace veyra
