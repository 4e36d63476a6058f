/*
 * Searches, extends and prints the sources of a content security policy. Each type holds a
 * variant, and each method first asks which form is present, so both forms of a directive's
 * sources answer the same calls. The directive map is a plain vector searched from the front,
 * which keeps the insertion order that the header text follows.
 */
#include "veyra/config/csp.hpp"

#include <algorithm>

namespace veyra::config {

namespace {

// Serves both extend() overloads. Duplicates are not filtered, so a caller that wants a source
// once has to ask contains() first. Extending the text "'self'" with "https:" gives "'self'
// https:".
template <typename Range>
void extend_with(CspDirectiveSources& sources, const Range& items) {
  if (auto* list = std::get_if<CspDirectiveSources::List>(&sources.form)) {
    for (const auto& item : items) list->sources.emplace_back(item);
    return;
  }
  auto& text = std::get<CspDirectiveSources::Inline>(sources.form).text;
  for (const auto& item : items) {
    text += ' ';
    text += item;
  }
}

}  // namespace

bool CspDirectiveSources::contains(std::string_view source) const {
  if (const auto* list = std::get_if<List>(&form)) {
    return std::ranges::find(list->sources, source) != list->sources.end();
  }
  constexpr std::string_view kBlanks = " \t\n\f\r";
  std::string_view text = std::get<Inline>(form).text;
  while (!text.empty()) {
    const std::size_t blank = text.find_first_of(kBlanks);
    if (text.substr(0, blank) == source) return true;
    // The last token has no blank after it. Without this exit npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return false;
}

void CspDirectiveSources::extend(std::span<const std::string> sources) { extend_with(*this, sources); }

void CspDirectiveSources::extend(std::initializer_list<std::string_view> sources) { extend_with(*this, sources); }

std::string CspDirectiveSources::to_text() const {
  if (const auto* list = std::get_if<List>(&form)) {
    std::string text;
    for (std::size_t i = 0; i < list->sources.size(); ++i) {
      if (i > 0) text += ' ';
      text += list->sources[i];
    }
    return text;
  }
  return std::get<Inline>(form).text;
}

// A repeated name keeps its first position but takes the last sources: a=1, b=2, a=3 becomes a=3,
// b=2.
CspDirectiveMap::CspDirectiveMap(std::initializer_list<Entry> entries) {
  for (const auto& [name, sources] : entries) insert_or_assign(name, sources);
}

// Names are compared exactly, including case. The pointer leads into the vector, so it holds only
// until an added directive makes the vector grow.
const CspDirectiveSources* CspDirectiveMap::find(std::string_view directive) const {
  const auto it = std::ranges::find(entries_, directive, &Entry::first);
  return it == entries_.end() ? nullptr : &it->second;
}

CspDirectiveSources* CspDirectiveMap::find(std::string_view directive) {
  const auto it = std::ranges::find(entries_, directive, &Entry::first);
  return it == entries_.end() ? nullptr : &it->second;
}

// The reference can dangle once another directive is added, so finish with it before the next
// insertion.
CspDirectiveSources& CspDirectiveMap::entry(std::string_view directive) {
  if (auto* sources = find(directive)) return *sources;
  return entries_.emplace_back(std::string(directive), CspDirectiveSources{}).second;
}

void CspDirectiveMap::insert_or_assign(std::string_view directive, CspDirectiveSources sources) {
  if (auto* present = find(directive)) {
    *present = std::move(sources);
  } else {
    entries_.emplace_back(std::string(directive), std::move(sources));
  }
}

std::string Csp::to_text() const {
  if (const auto* policy = std::get_if<Policy>(&form)) return policy->text;
  return directives_text(std::get<CspDirectiveMap>(form));
}

// The flag says "disabled", hence the negation: the default false allows changes. A list names the
// directives that are off limits, so an empty list allows every one.
bool DisabledCspModificationKind::can_modify(std::string_view directive) const {
  if (const bool* disabled = std::get_if<bool>(&form)) return !*disabled;
  const auto& directives = std::get<std::vector<std::string>>(form);
  return std::ranges::find(directives, directive) == directives.end();
}

}  // namespace veyra::config
