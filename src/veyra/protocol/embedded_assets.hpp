#pragma once
// The compiled-in, read-only asset table behind one lookup interface.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veyra {

// A hash added to a page's CSP: to "script-src" or to "style-src", as it stands.
struct CspHash {
  enum class Kind { Script, Style };
  Kind kind;
  std::string_view source;
};

class AppHandle;

class EmbeddedAssets {
 public:
  virtual ~EmbeddedAssets() = default;

  // any thread. The asset's bytes, decompressed; nothing when the key is absent
  // or its data does not decompress. Keys are normalised ("/index.html").
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;

  // any thread. The global CSP hashes followed by the key's own.
  virtual std::vector<CspHash> csp_hashes(std::string_view key) const = 0;

  // any thread. Walks the (key, stored bytes) pairs.
  virtual void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const = 0;

  // main thread. The set-up step, run once when the application sets up.
  virtual void setup(const AppHandle&) {}
};

}  // namespace veyra
