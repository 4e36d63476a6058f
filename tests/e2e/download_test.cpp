// Downloads from a page served on 127.0.0.1: where they land in the user's
// download directory (XDG), and what the application's handler decides.

#include "page_server.hpp"
#include "shell_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

// Runs one real download per table row and checks the outcome on disk. The fixture points GLib's
// user directories at a temporary folder, then each row's page, served by a local PageServer,
// starts a download of `path`. The window's download handler records what it is asked, may replace
// the destination, and returns `answer`; the Finished event ends the run. Only after that are the
// recorded events, the directory listing and the file contents compared with the row.
struct DownloadCase {
  std::string name;
  std::string page;  // the page at "/", which starts the download
  std::string path;  // what it downloads
  Page served;
  std::vector<std::string> existing;  // files already in the download directory
  bool answer = true;
  std::optional<std::string> saved_as;  // none: nothing saved
  std::string rename_to = {};           // the handler's own destination, relative; empty: the proposal
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the row's name
// instead of a dump of its bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Directory iteration has no specified order, so the names are sorted to be comparable with a list
// sorted the same way.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::ranges::sort(out);
  return out;
}

// A download directory of the test's own, named in the user-dirs file GLib reads.
class DownloadTest : public ShellTest, public ::testing::WithParamInterface<DownloadCase> {
 protected:
  // The order matters: the user-dirs file and XDG_CONFIG_HOME must be in place before GLib's
  // cached special directories are reloaded, and all of that comes before the shell is set up.
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/veyra-e2e-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    config_ = pattern;
    downloads = config_ / "Downloads";
    std::filesystem::create_directories(downloads);
    std::ofstream(config_ / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    cwd_ = std::filesystem::current_path();
    g_reload_user_special_dirs_cache();
    ShellTest::SetUp();
  }
  // The test body moves into the download directory, so the old working directory is restored
  // before the tree is removed. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    ShellTest::TearDown();
    std::error_code ec;
    std::filesystem::current_path(cwd_, ec);
    std::filesystem::remove_all(config_, ec);
  }

  std::filesystem::path downloads;

 private:
  std::filesystem::path config_;
  std::filesystem::path cwd_;
};

struct Finished {
  std::string url;
  std::optional<std::filesystem::path> path;
  bool success;
};

TEST_P(DownloadTest, LandsInTheDownloadDirectoryOnlyWhenTheHandlerAgrees) {
  const auto& c = GetParam();
  // Stops here if the facility resolved another directory, before anything is downloaded into it.
  ASSERT_EQ(facility->downloads_directory(), downloads);
  // Each temporary stream closes at the end of its statement, so the contents are on disk before
  // the download starts.
  for (const auto& name : c.existing) std::ofstream(downloads / name) << "kept";
  // A relative destination is taken from the current directory.
  std::filesystem::current_path(downloads);
  PageServer server({{"/", {"text/html", c.page}}, {c.path, c.served}});
  std::vector<std::string> requested_urls;
  std::optional<std::filesystem::path> proposed;
  std::vector<Finished> finished;
  std::vector<std::string> loads;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = server.url("/");
    p.download_handler = std::make_shared<std::function<bool(const runtime::DownloadEvent&)>>(
        [&](const runtime::DownloadEvent& e) {
          if (const auto* r = std::get_if<runtime::download_event::Requested>(&e)) {
            requested_urls.emplace_back(r->url.href());
            // Copied before the next line can overwrite it, so the application's own proposal can
            // still be checked.
            proposed = *r->destination;
            if (!c.rename_to.empty()) *r->destination = c.rename_to;
            return c.answer;
          }
          const auto& f = std::get<runtime::download_event::Finished>(e);
          finished.push_back(Finished{std::string(f.url.href()), f.path, f.success});
          // Refused and failed downloads are expected to report Finished too, so every row ends
          // its run here.
          exit(0);
          return true;
        });
    p.on_page_load_handler = [&](const url::Url& url, runtime::PageLoadEvent e) {
      loads.push_back((e == runtime::PageLoadEvent::Started ? "started " : "finished ") + std::string(url.pathname()));
    };
    config::WindowConfig config;
    config.label = "main";
    (void)create_window(config, std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(requested_urls, std::vector<std::string>{server.url(c.path)});
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].url, server.url(c.path));
  EXPECT_EQ(finished[0].success, c.saved_as.has_value());
  auto expected_names = c.existing;
  if (c.saved_as) {
    // With a rename, `saved_as` names the handler's choice, so it says nothing about the proposal.
    if (c.rename_to.empty()) {
      EXPECT_EQ(proposed, downloads / *c.saved_as);
    }
    EXPECT_EQ(finished[0].path, downloads / *c.saved_as);
    EXPECT_EQ(read_file(downloads / *c.saved_as), c.served.body);
    expected_names.push_back(*c.saved_as);
  } else {
    EXPECT_EQ(finished[0].path, std::nullopt);
  }
  std::ranges::sort(expected_names);
  // Comparing the whole listing also catches stray or partial files. In the first row, two
  // existing reports plus "report (2).tar.gz" must make exactly three names.
  EXPECT_EQ(names_in(downloads), expected_names);
  for (const auto& name : c.existing) EXPECT_EQ(read_file(downloads / name), "kept") << name;
  // The page stays; the load that became a download is no page load.
  EXPECT_EQ(loads, (std::vector<std::string>{"started /", "finished /"}));
}

// Navigating only on the load event lets the page finish first, which gives "finished /" its place
// in `loads`.
const std::string kGoOnLoad = "<script>addEventListener('load', () => { location.href = '/file'; });</script>";
const std::string kClickOnLoad =
    "<a id='a' href='/file' download='notes'>notes</a>"
    "<script>addEventListener('load', () => document.getElementById('a').click());</script>";

// The last argument turns each row's name into the test's name suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadTest,
    ::testing::Values(
        DownloadCase{"AnAttachmentTakesTheNextFreeNumberAfterItsFirstDot", kGoOnLoad, "/file",
                     Page{"text/plain", "report bytes", "Content-Disposition: attachment; filename=\"report.tar.gz\"\r\n"},
                     {"report.tar.gz", "report (1).tar.gz"}, true, "report (2).tar.gz"},
        DownloadCase{"ALinkWithADownloadNameWithoutADotIsNumberedAtItsEnd", kClickOnLoad, "/file",
                     Page{"application/octet-stream", "notes bytes", ""}, {"notes"}, true, "notes (1)"},
        DownloadCase{"AResponseThatCannotBeShownIsNotSavedWhenTheHandlerRefuses", kGoOnLoad, "/file",
                     Page{"application/octet-stream", "secret bytes", ""}, {}, false, std::nullopt},
        DownloadCase{"ARelativeDestinationFromTheHandlerIsTakenInTheCurrentDirectory", kClickOnLoad, "/file",
                     Page{"application/octet-stream", "renamed bytes", ""}, {}, true, "renamed.bin",
                     "renamed.bin"},
        DownloadCase{"ADestinationThatExistsIsNotOverwrittenAndTheDownloadFails", kClickOnLoad, "/file",
                     Page{"application/octet-stream", "new bytes", ""}, {"taken.bin"}, true, std::nullopt,
                     "taken.bin"}),
    [](const ::testing::TestParamInfo<DownloadCase>& row) { return row.param.name; });

}  // namespace
}  // namespace veyra::e2e
