#pragma once
// The CSP hash sources of a page's inline scripts and style elements.

#include <string>
#include <string_view>
#include <vector>

namespace veyra::assets_tool {

struct InlineHash {
  enum class Kind { Script, Style };
  Kind kind;
  std::string source;  // "'sha256-<base64>'"
};

// In document order: each <script> without a src attribute and each <style>
// element, hashed over its text exactly as written. Comments are skipped; an
// element left open runs to the end of the page, as a browser reads it.
std::vector<InlineHash> inline_hashes(std::string_view html);

// "'sha256-<base64 of the SHA-256 digest>'" of `text`.
std::string sha256_source(std::string_view text);

}  // namespace veyra::assets_tool
