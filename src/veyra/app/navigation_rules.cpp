#include "veyra/app/navigation_rules.hpp"

#include "veyra/ipc/access/origin.hpp"

#include <algorithm>
#include <array>

namespace veyra {
namespace {

struct NavigationRule {
  std::string_view name;
  bool (*applies)(const NavigationCase&);
  NavigationOutcome outcome;
};

// In order; the first row that applies decides. The last applies always.
constexpr std::array kRules{
    NavigationRule{"the application's own navigation", [](const NavigationCase& n) { return n.by_application; },
                   NavigationOutcome::Allow},
    // A page of ours in the hands of a remote page would be a local document
    // with every right, which no one but the application may open.
    NavigationRule{"a remote document may not open the shell's own pages",
                   [](const NavigationCase& n) { return n.to_shell_page && !n.from_local_page; },
                   NavigationOutcome::Refuse},
    NavigationRule{"any other navigation", [](const NavigationCase&) { return true; }, NavigationOutcome::Allow},
};

// Local as access control classes the origin of a document at `url`.
bool local_page(const url::Url& url, std::span<const std::string> app_schemes) {
  if (!url.has_host()) return false;
  // Custom schemes have no origin of their own in the URL standard; WebKit
  // gives their documents the scheme and host as it does for http.
  const std::string origin = std::string(url.scheme()) + "://" + std::string(url.host());
  return acl::classify_origin(origin, app_schemes).is_local();
}

}  // namespace

NavigationCase describe_navigation(const url::Url& target, bool by_application, bool user_gesture,
                                   std::string_view document_url, std::span<const std::string> shell_schemes,
                                   std::span<const std::string> app_schemes) {
  NavigationCase n;
  n.by_application = by_application;
  n.user_gesture = user_gesture;
  n.to_shell_page = std::ranges::find(shell_schemes, target.scheme()) != shell_schemes.end();
  if (auto document = url::Url::parse(document_url)) n.from_local_page = local_page(*document, app_schemes);
  return n;
}

NavigationDecision decide_navigation(const NavigationCase& navigation) {
  for (const auto& rule : kRules) {
    if (rule.applies(navigation)) return {rule.outcome, rule.name};
  }
  return {NavigationOutcome::Allow, kRules.back().name};
}

}  // namespace veyra
