#pragma once
// The content security policy model: a whole policy text or an ordered map of
// directives to their sources, the text sent in the Content-Security-Policy
// header, and the switch that stops the program from adding to directives.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veyra::config {

// The sources of one directive: one text of space-separated sources, or a
// list of source texts. Default: an empty list.
struct CspDirectiveSources {
  struct Inline {
    std::string text{};
    friend bool operator==(const Inline&, const Inline&) = default;
  };
  struct List {
    std::vector<std::string> sources{};
    friend bool operator==(const List&, const List&) = default;
  };

  std::variant<Inline, List> form{List{}};

  static CspDirectiveSources inline_text(std::string text) { return {Inline{std::move(text)}}; }
  static CspDirectiveSources list(std::vector<std::string> sources) { return {List{std::move(sources)}}; }

  // Whether `source` is one of the sources. A list compares each entry
  // exactly; a text compares each of its blank-separated tokens exactly.
  bool contains(std::string_view source) const;

  // Appends the sources after the present ones: a list gets them as entries,
  // a text gets each preceded by one space.
  void extend(std::span<const std::string> sources);
  void extend(std::initializer_list<std::string_view> sources);

  // The sources joined by single spaces (a text unchanged).
  std::string to_text() const;

  friend bool operator==(const CspDirectiveSources&, const CspDirectiveSources&) = default;
};

// Directive name to sources, kept in insertion order.
class CspDirectiveMap {
 public:
  using Entry = std::pair<std::string, CspDirectiveSources>;

  CspDirectiveMap() = default;
  CspDirectiveMap(std::initializer_list<Entry> entries);

  const CspDirectiveSources* find(std::string_view directive) const;
  CspDirectiveSources* find(std::string_view directive);
  // The directive's sources, inserting an empty list at the end when absent.
  CspDirectiveSources& entry(std::string_view directive);
  // Replaces the directive's sources in place, or appends it.
  void insert_or_assign(std::string_view directive, CspDirectiveSources sources);

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  friend bool operator==(const CspDirectiveMap&, const CspDirectiveMap&) = default;

 private:
  std::vector<Entry> entries_{};
};

struct Csp {
  struct Policy {
    std::string text{};
    friend bool operator==(const Policy&, const Policy&) = default;
  };

  std::variant<Policy, CspDirectiveMap> form{Policy{}};

  static Csp policy(std::string text) { return {Policy{std::move(text)}}; }
  static Csp directives(CspDirectiveMap map) { return {std::move(map)}; }

  // The header text: a policy as it is; a map as "name sources" per
  // directive, joined by "; " in the map's order.
  std::string to_text() const;

  friend bool operator==(const Csp&, const Csp&) = default;
};

// The header text of directives: "name sources" per directive, joined by "; ",
// in their order. `Directives` is a range of (name, CspDirectiveSources) pairs.
template <typename Directives>
std::string directives_text(const Directives& directives) {
  std::string text;
  bool first = true;
  for (const auto& [name, sources] : directives) {
    if (!first) text += "; ";
    first = false;
    text += name;
    text += ' ';
    text += sources.to_text();
  }
  return text;
}

// Whether the program may add hashes and nonces to a directive: a flag that
// disables it for every directive, or the list of directives it may not touch.
struct DisabledCspModificationKind {
  std::variant<bool, std::vector<std::string>> form{false};

  static DisabledCspModificationKind flag(bool disabled) { return {disabled}; }
  static DisabledCspModificationKind list(std::vector<std::string> directives) { return {std::move(directives)}; }

  bool can_modify(std::string_view directive) const;

  friend bool operator==(const DisabledCspModificationKind&, const DisabledCspModificationKind&) = default;
};

}  // namespace veyra::config
