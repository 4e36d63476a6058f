#pragma once
// The page shown in a web view in place of a page that could not be reached
// over the network: the product's name, what failed in plain words, and a
// Retry button that loads the failed address again.

#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/offline_page.hpp"
#include "veyra/url/url.hpp"

#include <string>
#include <string_view>

namespace veyra {

// any thread. The page for `failed`; the product name and the failed host are
// escaped for HTML.
std::string render_offline_page(std::string_view product_name, const url::Url& failed,
                                facility::LoadFailure reason);

// The renderer a web view is given for the product.
runtime::OfflinePageRenderer offline_page_renderer(std::string product_name);

// any thread. `text` with the five HTML-significant characters as references.
std::string escape_html(std::string_view text);

}  // namespace veyra
