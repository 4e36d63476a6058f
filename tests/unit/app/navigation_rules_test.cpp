// The navigation table: who may take a web view where, as one table of cases.

#include "veyra/app/navigation_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra {
namespace {

// The first list holds the schemes guarded as targets, the second the application's own. "testapp"
// is in both: the rows expect its pages to be closed to remote documents, and to count as local
// when they are the document shown.
const std::vector<std::string> kShell = {"ipc", "testapp", "veyra"};
const std::vector<std::string> kApp = {"testapp"};

struct Row {
  const char* name;
  const char* target;
  const char* document;  // what the view shows; "" before any document
  // True for a load the application starts itself. The document then plays no part: such rows are
  // allowed from a remote page and before any document.
  bool by_application;
  bool allowed;
};

TEST(NavigationRules, RemoteDocumentsNeverReachTheShellsOwnPages) {
  const std::vector<Row> rows{
      {"a remote page sending the window to the placeholder page", "veyra://localhost/", "https://app.example/",
       false, false},
      {"a remote page sending it to another host of the asset scheme", "veyra://elsewhere/x", "https://app.example/",
       false, false},
      {"a remote page sending it to the bridge's scheme", "ipc://localhost/plugin%3Aapp%7Cversion",
       "https://app.example/", false, false},
      {"a remote page sending it to an application scheme", "testapp://localhost/page.html", "http://127.0.0.1:8/",
       false, false},
      {"a frame of a remote page loading a page of ours", "veyra://localhost/index.html", "https://app.example/a",
       false, false},
      {"an opaque document's navigation", "veyra://localhost/", "data:text/html,x", false, false},
      {"a navigation before any document is shown", "veyra://localhost/", "", false, false},
      {"a page of the asset scheme on another host is not local", "veyra://localhost/", "veyra://elsewhere/", false,
       false},
      {"the application's own load of a page of ours", "veyra://localhost/", "https://app.example/", true, true},
      {"the application's first load", "veyra://localhost/", "", true, true},
      {"a local page going to another local page", "veyra://localhost/two.html", "veyra://localhost/", false, true},
      {"an application scheme's page going to the asset scheme", "veyra://localhost/", "testapp://localhost/a",
       false, true},
      {"a remote page going to another remote page", "https://elsewhere.example/", "https://app.example/", false,
       true},
      {"a local page going to a remote page", "https://app.example/", "veyra://localhost/", false, true},
      {"a remote page going to about:blank", "about:blank", "https://app.example/", false, true},
  };
  for (const auto& row : rows) {
    auto target = url::Url::parse(row.target);
    // Fatal, because the target is dereferenced next; one bad row therefore ends the whole table.
    ASSERT_TRUE(target) << row.name;
    // The third argument is false for every row, so the table says nothing about true.
    const auto decision =
        decide_navigation(describe_navigation(*target, row.by_application, false, row.document, kShell, kApp));
    EXPECT_EQ(decision.allowed(), row.allowed) << row.name;
    if (!row.allowed) {
      EXPECT_EQ(decision.reason, "a remote document may not open the shell's own pages") << row.name;
    }
  }
}

}  // namespace
}  // namespace veyra
