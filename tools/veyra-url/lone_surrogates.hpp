#pragma once
// JSON texts written for JavaScript may escape lone UTF-16 surrogates
// ("\uD83D"), which have no UTF-8 form. JavaScript turns them into U+FFFD when
// a string crosses into a URL API; this does the same on the JSON text so that
// a strict parser accepts it.

#include <string>
#include <string_view>

namespace veyra::url_tool {

std::string replace_lone_surrogates(std::string_view json);

}  // namespace veyra::url_tool
