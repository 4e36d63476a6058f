#pragma once
// The content security policy of an HTML asset: the configured policy as a
// list of directives, fresh nonces for the page's tokens and its precomputed
// hashes merged into it, and the header text.

#include "veyra/config/security_config.hpp"
#include "veyra/protocol/asset_error.hpp"
#include "veyra/protocol/embedded_assets.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyra {

inline constexpr std::string_view kScriptNonceToken = "__VEYRA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNonceToken = "__VEYRA_STYLE_NONCE__";

// Directives in their configured order. A name appears once: engines enforce
// the first of two directives of one name (names compared without case), so
// the first is the one kept.
using CspDirectives = std::vector<std::pair<std::string, config::CspDirectiveSources>>;

// One nonce per call: a fresh unsigned 64-bit number.
using NonceSource = std::function<std::expected<std::uint64_t, AssetError>()>;

// any thread. Nonces from the operating system's entropy source (8 bytes, little-endian).
std::expected<std::uint64_t, AssetError> random_nonce();

// any thread. A policy text is split at ";", each part trimmed and split at
// single spaces (name, then sources); a directive map is taken in its order.
// Of two directives whose names are equal without case, the first is kept.
CspDirectives csp_directives(const config::Csp& csp);

// any thread. "name sources" per directive, joined by "; ".
std::string csp_text(const CspDirectives& directives);

// any thread. Replaces each `token` in `html` by the decimal text of a fresh
// nonce, in place: `token` must be at least 20 bytes long (both tokens are),
// so that no number is longer than what it replaces. When a token was
// found or `hashes` is not empty, the directive (found without case, created
// when absent) gets "'self'" unless it has it, then one "'nonce-N'" per
// token in order, then the hashes.
std::expected<void, AssetError> replace_csp_nonce(std::vector<std::uint8_t>& html, std::string_view token,
                                                  CspDirectives& directives, std::string_view directive,
                                                  std::span<const std::string> hashes, const NonceSource& nonces);

// any thread. The CSP step of an HTML asset: with a configured `csp`, merges
// nonces and `hashes` into it where `dangerous_disable_asset_csp_modification`
// allows, and answers the header text; without one, nothing (the page keeps
// its tokens).
std::expected<std::optional<std::string>, AssetError> process_csp(std::vector<std::uint8_t>& html,
                                                                 const config::SecurityConfig& security,
                                                                 std::span<const CspHash> hashes,
                                                                 const NonceSource& nonces);

}  // namespace veyra
