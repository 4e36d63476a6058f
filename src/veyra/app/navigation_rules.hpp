#pragma once
// Where the documents in a web view may take it: one table for every
// navigation a web view is asked about, in any frame. Each navigation is
// first described by what the rules need to know of it (NavigationCase); the
// rows are then tried in order and the first that applies decides, with its
// name as the reason that is logged.

#include "veyra/url/url.hpp"

#include <span>
#include <string>
#include <string_view>

namespace veyra {

struct NavigationCase {
  // The application started it (its own load or reload, a browser-automation
  // session's navigation); otherwise a document in the view asked for it.
  bool by_application = false;
  bool user_gesture = false;
  // The target is a page of the shell's own schemes: the asset scheme, the
  // bridge's, or a scheme the application registered (whatever its host).
  bool to_shell_page = false;
  // The document the view shows is a local page (veyra://localhost or an
  // application scheme). False before the view has shown any document.
  bool from_local_page = false;
};

enum class NavigationOutcome : unsigned char { Allow, Refuse };

struct NavigationDecision {
  NavigationOutcome outcome = NavigationOutcome::Allow;
  std::string_view reason;  // the deciding row's name
  bool allowed() const { return outcome == NavigationOutcome::Allow; }
};

// Describes a navigation of a web view whose custom schemes are `shell_schemes`
// to `target`, from a view that shows `document_url` (empty: none yet).
// `app_schemes` are those the application registered itself, whose pages
// access control counts as local.
NavigationCase describe_navigation(const url::Url& target, bool by_application, bool user_gesture,
                                   std::string_view document_url, std::span<const std::string> shell_schemes,
                                   std::span<const std::string> app_schemes);

// The table's decision.
NavigationDecision decide_navigation(const NavigationCase& navigation);

}  // namespace veyra
