/*
 * Fills the crash page's template, and wraps that in a renderer that owns its copy of the product
 * name.
 */
#include "veyra/protocol/crash_page_html.hpp"

#include "veyra/protocol/crash_page.html.hpp"
#include "veyra/protocol/offline_page_html.hpp"
#include "veyra/scripts/template.hpp"

namespace veyra {

std::string render_crash_page(std::string_view product_name, const url::Url& page) {
  const std::string product = escape_html(product_name);
  // An address with no host is shown whole. Both values are escaped here, before they are wrapped
  // in `Raw`.
  const std::string host = escape_html(page.hostname().empty() ? page.href() : page.hostname());
  return scripts::render(crash_page::kTemplate, {{"PRODUCT", scripts::Raw{product}}, {"HOST", scripts::Raw{host}}});
}

runtime::CrashPageRenderer crash_page_renderer(std::string product_name) {
  return [product_name = std::move(product_name)](const url::Url& page) { return render_crash_page(product_name, page); };
}

}  // namespace veyra
