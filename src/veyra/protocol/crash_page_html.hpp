#pragma once
// The page shown in a web view in place of a page whose content process
// keeps crashing: the product's name, that the page keeps crashing, and a
// Reload button that loads the page again when the user chooses to.

#include "veyra/runtime/webview_attributes.hpp"
#include "veyra/url/url.hpp"

#include <string>
#include <string_view>

namespace veyra {

// any thread. The page for `page`; the product name and the page's host are
// escaped for HTML.
std::string render_crash_page(std::string_view product_name, const url::Url& page);

// The renderer a web view is given for the product.
runtime::CrashPageRenderer crash_page_renderer(std::string product_name);

}  // namespace veyra
