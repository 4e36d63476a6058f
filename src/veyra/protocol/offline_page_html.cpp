/*
 * Builds the offline page in steps: the host is escaped and put into a sentence chosen by the
 * failure, and that sentence goes into the template beside the escaped product name. The crash
 * page uses `escape_html` too. The renderer owns its copy of the product name, so it does not
 * depend on the caller's string.
 */
#include "veyra/protocol/offline_page_html.hpp"

#include "veyra/protocol/offline_page.html.hpp"
#include "veyra/scripts/template.hpp"

#include <fmt/format.h>

namespace veyra {
namespace {

// What failed, in the words a user reads; `{}` is the server's (escaped) name.
fmt::format_string<const std::string&> failure_text(facility::LoadFailure reason) {
  using enum facility::LoadFailure;
  // There is no `default`, so compilers that check enum switches can point out a new reason; until
  // it has a case it gets the general sentence below.
  switch (reason) {
    case NameNotResolved: return "The server {} could not be found. Check that this computer is online.";
    case ConnectionRefused: return "The server {} is not answering. It may be down for a moment.";
    case Unreachable: return "The server {} cannot be reached from this network.";
    case ConnectionLost: return "The connection to the server {} was lost.";
    case SecureConnectionFailed: return "A secure connection to the server {} could not be made.";
    case TimedOut: return "The server {} took too long to answer.";
    case Cancelled:
    case PolicyRefused:
    case Other: break;
  }
  return "The page at {} could not be loaded.";
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the "&" of a reference just written is not escaped again: "a&b"
  // grows from 3 to 7 characters.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string render_offline_page(std::string_view product_name, const url::Url& failed,
                                facility::LoadFailure reason) {
  const std::string product = escape_html(product_name);
  const std::string host = escape_html(failed.hostname().empty() ? failed.href() : failed.hostname());
  // The host is already escaped, so the sentence must not be escaped again: its references would
  // show as text.
  const std::string what = fmt::format(failure_text(reason), host);
  return scripts::render(offline_page::kTemplate,
                         {{"PRODUCT", scripts::Raw{product}}, {"WHAT", scripts::Raw{what}}});
}

runtime::OfflinePageRenderer offline_page_renderer(std::string product_name) {
  return [product_name = std::move(product_name)](const url::Url& failed, facility::LoadFailure reason) {
    return render_offline_page(product_name, failed, reason);
  };
}

}  // namespace veyra
