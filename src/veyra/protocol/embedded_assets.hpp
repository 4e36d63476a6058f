#pragma once
// The compiled-in, read-only asset table behind one lookup interface.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace veyra {

// A hash added to a page's CSP: to "script-src" or to "style-src", as it stands.
struct CspHash {
  enum class Kind { Script, Style };
  Kind kind;
  std::string_view source;
};

// Why a key gave no bytes.
enum class AssetFault {
  Absent,       // no asset under the key
  Undecodable,  // the stored data does not decode to the recorded size
};

class AppHandle;

class EmbeddedAssets {
 public:
  virtual ~EmbeddedAssets() = default;

  // any thread. The asset's bytes, decoded into a buffer of their own (the
  // buffer a response sends). Keys are normalised ("/index.html").
  virtual std::expected<std::vector<std::uint8_t>, AssetFault> get(std::string_view key) const = 0;

  // any thread. The size `get` would give for the key, known without
  // decoding; none when there is no asset under the key.
  virtual std::optional<std::size_t> size(std::string_view key) const = 0;

  // any thread. The global CSP hashes followed by the key's own.
  virtual std::vector<CspHash> csp_hashes(std::string_view key) const = 0;

  // any thread. Walks the (key, stored bytes) pairs.
  virtual void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const = 0;

  // main thread. The set-up step, run once when the application sets up.
  virtual void setup(const AppHandle&) {}
};

}  // namespace veyra
