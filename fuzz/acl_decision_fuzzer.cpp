// Drives veyra-acl's decision path with arbitrary bytes: a line that begins
// with "{" goes through the tool's request reader; anything else is split at
// line ends into command, window label, web view label and origin, which go
// straight to classification and the authority (reaching texts no JSON reader
// would pass on). The tables mix local and remote grants, denies and globs.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decide.hpp"
#include "veyra/ipc/access/access_check.hpp"
#include "veyra/ipc/access/static_tables.hpp"

namespace {

using namespace veyra;

constexpr std::string_view kMain[] = {"main", "main-*"};
constexpr std::string_view kAny[] = {"*"};
constexpr std::string_view kPanels[] = {"panel-[a-z]?", "[!x]*/*"};

constexpr acl::StaticCommand kAllowed[] = {
    {"plugin:window|title", "", kMain, {}, -1},
    {"plugin:window|title", "https://*.example.com", kMain, kPanels, -1},
    {"plugin:window|close", "https://example.com/:path*", kAny, {}, 1},
    {"plugin:webview|print", "", {}, kPanels, -1},
    {"plugin:path|join", "*://*:*", kAny, kAny, -1},
    {"plugin:path|join", "", kAny, kAny, -1},
};
constexpr acl::StaticCommand kDenied[] = {
    {"plugin:window|close", "", kAny, {}, -1},
    {"plugin:path|join", "http{s}?://{*.}?evil.test", kAny, {}, -1},
};
constexpr acl::StaticScope kScopes[] = {{1, "[1]", "[]"}};

const RuntimeAuthority& authority() {
  static const RuntimeAuthority instance({}, acl::to_resolved(acl::StaticTables{kAllowed, kDenied, kScopes, {}}));
  return instance;
}

std::string_view next_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.starts_with('{')) {
    const std::string out = acl_tool::answer(authority(), text);
    if (out.empty() || out.front() != '{' || out.back() != '}') __builtin_trap();
    return 0;
  }
  std::string_view rest = text;
  const std::string_view command = next_line(rest);
  const std::string_view window = next_line(rest);
  const std::string_view webview = next_line(rest);
  const std::string_view origin_text = rest;
  const std::string schemes[] = {"app"};
  const acl::Origin origin = acl::classify_origin(origin_text, schemes);
  const acl::AccessCheck check = acl::check_access(authority(), command, window, webview, origin);
  // The exempt fetch is never looked up; a refusal carries no entries.
  if (check.verdict == acl::AccessVerdict::exempt && check.entries) __builtin_trap();
  if (check.verdict == acl::AccessVerdict::refused && check.entries) __builtin_trap();
  if (check.entries) {
    for (std::size_t i = 0; i < check.entries->size(); ++i) {
      if (!origin.matches((*check.entries)[i].context)) __builtin_trap();
    }
  }
  return 0;
}
