/*
 * Builds an error's message from a fixed phrase and its detail; RandomSourceFailed ignores detail,
 * and an out-of-range kind gets a general text.
 */
#include "veyra/protocol/asset_error.hpp"

namespace veyra {

std::string AssetError::text() const {
  switch (kind) {
    case Kind::NotFound:
      return "asset not found: " + detail;
    case Kind::Undecodable:
      return "asset data does not decode: " + detail;
    case Kind::InvalidHeaderValue:
      return "invalid HTTP header value: " + detail;
    case Kind::RandomSourceFailed:
      return "failed to get random bytes";
  }
  return "asset error";
}

}  // namespace veyra
