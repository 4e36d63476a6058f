// The "path" plugin through dispatch, under the product's compiled-in access
// policy, on the in-memory facility (the macOS layout).

#include "bridge_fixture.hpp"
#include "veyra/config/resource_dir.hpp"
#include "veyra/path/path_commands.hpp"
#include "veyra/scripts/bootstrap.hpp"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace veyra::testing {
namespace {

// Sends path commands through the application's dispatch and compares the complete answers,
// covering results, argument errors and access refusals. SetUp() builds the app with HOME fixed,
// each test opens the pages it needs, and call() turns one request into a status word and a body
// that ok() and error() can spell out in advance. One test also posts over the message transport,
// where answers show up as scripts evaluated in the page. The working directory and HOME are
// process-wide, so the tests share them.
constexpr const char* kHome = "/Users/tester";

// HOME is set before the app is built, so the home directory the commands report is kHome and not
// that of whoever runs the tests.
class PathCommandsTest : public BridgeTest {
 protected:
  // The product's context as it is: its access tables, no test plugin.
  void SetUp() override {
    ::setenv("HOME", kHome, 1);
    auto context = tovenmark::make_context(tovenmark::assets());
    // Removes the configured windows from the context, leaving each test to open its pages by
    // label. The label matters, since the policy answers "main" and refuses "other".
    context.config.app.windows.clear();
    auto built = Builder("macos").build(std::move(context), facility);
    // A failed build ends SetUp here with its error text, before the empty result would be
    // dereferenced.
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
  }

  // "ok <body>" or "error <body>" of one scheme call.
  std::string call(const Page& page, std::string_view command, std::string_view args,
                   std::string origin = "veyra://localhost") {
    // The command gets its plugin prefix here, so the tests pass bare names such as "join". The
    // origin defaults to the local page; the refusal tests pass a remote one.
    auto exchange = send(page, post_keyed("plugin:path|" + std::string(command), std::string(args), std::move(origin)));
    drain();
    // A request still without a response after drain() becomes a text that equals no expected
    // answer, so the comparison fails instead of dereferencing nothing.
    if (!exchange->response) return "<unanswered>";
    return header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response);
  }
};

// Serializing adds the quotes and escapes of a JSON string, so ok("/a") is the text ok "/a" with
// quotes around the path. Boolean answers have no quotes and are written out by hand in the table.
std::string ok(std::string_view text) { return "ok " + boost::json::serialize(boost::json::value(text)); }
std::string error(std::string_view text) { return "error " + boost::json::serialize(boost::json::value(text)); }

TEST_F(PathCommandsTest, ALocalPageInMainGetsEveryCommandsAnswer) {
  const auto page = open("main");
  // The test executable's resource directory, when it has one; the rule itself
  // is the resolver's own test.
  const auto resources = config::resource_dir();
  // Expects either the resource path with the rest appended or the unknown path error, depending
  // on whether this run has a resource directory. Both outcomes count as correct.
  const auto below_resources = [&](std::string_view rest) {
    return resources ? ok(resources->string() + std::string(rest)) : error("unknown path");
  };
  // Relative paths given to resolve are built on the process's working directory, so the expected
  // text must be taken from the same place at run time.
  const std::string cwd = std::filesystem::current_path().string();
  const std::string range = "expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
                            "21, 22, 23";
  // The answer is a std::string because many of them are put together at run time from kHome, cwd
  // or the range text.
  struct Case {
    const char* command;
    const char* args;
    std::string answer;
  };
  // The number 18446744073709551615 is the largest 64-bit unsigned value; it must be reported
  // unchanged, not wrapped into the valid range. A wrong type gets a different message from a
  // number out of range, and a missing key a third. An explicit null for "path" or "ext" behaves
  // as if the key were left out.
  const Case cases[] = {
      {"resolve_directory", R"({"directory":14})",
       ok(std::string(kHome) + "/Library/Application Support/com.varnholt.quillet.desktop.dev")},
      {"resolve_directory", R"({"directory":14,"path":null})",
       ok(std::string(kHome) + "/Library/Application Support/com.varnholt.quillet.desktop.dev")},
      {"resolve_directory", R"({"directory":6,"path":"notes/a.txt"})", ok(std::string(kHome) + "/Documents/notes/a.txt")},
      {"resolve_directory", R"({"directory":6,"path":"/etc/hosts"})", ok("/etc/hosts")},
      {"resolve_directory", R"({"directory":11,"path":"../../etc"})", below_resources("/_up_/_up_/etc")},
      {"resolve_directory", R"({"directory":11,"path":"/x/./y"})", below_resources("/_root_/x/y")},
      {"resolve_directory", R"({"directory":19})", error("unknown path")},
      {"resolve_directory", R"({"directory":0})",
       error("invalid args `directory` for command `resolve_directory`: invalid value: 0, " + range)},
      {"resolve_directory", R"({"directory":24})",
       error("invalid args `directory` for command `resolve_directory`: invalid value: 24, " + range)},
      {"resolve_directory", R"({"directory":18446744073709551615})",
       error("invalid args `directory` for command `resolve_directory`: invalid value: 18446744073709551615, " +
             range)},
      {"resolve_directory", R"({"directory":"4"})",
       error("invalid args `directory` for command `resolve_directory`: invalid type: string, expected a base "
             "directory number from 1 to 23")},
      {"resolve_directory", R"({"directory":4.5})",
       error("invalid args `directory` for command `resolve_directory`: invalid type: floating point, expected a "
             "base directory number from 1 to 23")},
      {"resolve_directory", R"({"path":"a"})", error("command resolve_directory missing required key directory")},
      {"resolve", R"({"paths":["/foo/bar","/tmp/file","baz"]})", ok("/tmp/file/baz")},
      {"resolve", R"({"paths":["a/../b","./c"]})", ok(cwd + "/b/c")},
      {"resolve", R"({"paths":["/.."]})", ok("/")},
      {"resolve", R"({"paths":"a"})",
       error("invalid args `paths` for command `resolve`: invalid type: string, expected an array")},
      {"normalize", R"({"path":"a/./b/../c/"})", ok("a/c/")},
      {"normalize", R"({"path":".."})", ok("..")},
      {"normalize", R"({"path":""})", ok("")},
      {"join", R"({"paths":["a","b/","../c"]})", ok("a/c")},
      {"join", R"({"paths":[]})", ok(".")},
      {"join", R"({"paths":["/a",1]})",
       error("invalid args `paths` for command `join`: invalid type: integer, expected a string in field `1`")},
      {"dirname", R"({"path":"/a/b.txt"})", ok("/a")},
      {"dirname", R"({"path":"/"})", error("path does not have a parent")},
      {"dirname", R"({"path":""})", error("path does not have a parent")},
      {"extname", R"({"path":"archive.tar.gz"})", ok("gz")},
      {"extname", R"({"path":".bashrc"})", error("path does not have an extension")},
      {"extname", R"({"path":"/"})", error("path does not have an extension")},
      {"basename", R"({"path":"dir/file.txt","ext":".txt"})", ok("file")},
      {"basename", R"({"path":"file.txt","ext":"file.txt"})", ok("")},
      {"basename", R"({"path":"dir/file.txt","ext":null})", ok("file.txt")},
      {"basename", R"({"path":"/"})", error("path does not have a basename")},
      {"basename", R"({"path":"a/.."})", error("path does not have a basename")},
      {"is_absolute", R"({"path":"/a"})", "ok true"},
      {"is_absolute", R"({"path":"a/b"})", "ok false"},
      {"is_absolute", R"({})", error("command is_absolute missing required key path")},
      // A command the policy does not name is refused before any table sees it.
      {"exists", R"({"path":"/a"})", error("Command plugin:path|exists not allowed by ACL")},
  };
  // The command and its arguments are added to the failure message, as the rows share a single
  // check.
  for (const auto& c : cases) EXPECT_EQ(call(page, c.command, c.args), c.answer) << c.command << " " << c.args;
}

// Access depends on both the page's origin and its window label: a remote origin is refused even
// in main, and the local origin is refused in other.
TEST_F(PathCommandsTest, RemotePagesAndOtherWindowsAreRefusedEveryCommand) {
  const auto main = open("main");
  const auto other = open("other");
  for (const char* command :
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}) {
    const std::string refusal = error(fmt::format("Command plugin:path|{} not allowed by ACL", command));
    // The same arguments serve every command, though resolve needs "paths" and resolve_directory
    // needs "directory". The answer is still the refusal and not a missing key error, which shows
    // that access is checked before the arguments are read.
    EXPECT_EQ(call(main, command, R"({"path":"/a"})", "http://127.0.0.1:8123"), refusal);
    EXPECT_EQ(call(main, command, R"({"path":"/a"})", "https://dev.tovenmark.app"), refusal);
    EXPECT_EQ(call(other, command, R"({"path":"/a"})"), refusal);
  }
  // Over the message transport as well.
  const auto before = view(main).evaluated.size();
  post_message(main, message("plugin:path|normalize", boost::json::parse(R"({"path":"a/./b"})")),
               "http://127.0.0.1:8123/");
  post_message(main, message("plugin:path|normalize", boost::json::parse(R"({"path":"a/./b"})")));
  drain();
  const auto& scripts = view(main).evaluated;
  // The order follows the posts: the remote one is refused through callback 22, then the second
  // one succeeds through callback 11. The offset is cast because iterator arithmetic takes a
  // signed type.
  EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(before), scripts.end()),
            (std::vector<std::string>{
                R"(window.__VEYRA_INTERNALS__.runCallback(22, "Command plugin:path|normalize not allowed by ACL"))",
                R"(window.__VEYRA_INTERNALS__.runCallback(11, "a/b"))"}));
}

TEST_F(PathCommandsTest, AWorkingDirectoryThatIsGoneFailsOnlyResolve) {
  const auto page = open("main");
  // The process id keeps test processes running at the same time from using the same directory.
  const auto gone = std::filesystem::temp_directory_path() / fmt::format("veyra-path-cwd-{}", ::getpid());
  std::filesystem::create_directory(gone);
  // The process must enter the directory before it is removed. If this step failed, resolve would
  // find a valid working directory and the check below would mean nothing, so the test stops here.
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  // Even the absolute "/a" fails, although its result would not need the working directory,
  // because the directory is read before the paths are looked at.
  EXPECT_EQ(call(page, "resolve", R"({"paths":["/a"]})"),
            error("failed to read current dir: " + std::make_error_code(std::errc::no_such_file_or_directory).message()));
  // Joining works on text alone, so it still answers in the same state.
  EXPECT_EQ(call(page, "join", R"({"paths":["a","b"]})"), ok("a/b"));
}

TEST_F(PathCommandsTest, EveryPageGetsTheSeparatorsAsAPluginScript) {
  // Compared character by character, so a change of whitespace in the script fails too. On this
  // platform the separator is "/" and the delimiter ":".
  EXPECT_EQ(path::path_plugin_script(),
            "Object.defineProperty(window.__VEYRA_INTERNALS__.plugins, 'path', {\n"
            "  value: {\n"
            "    sep: JSON.parse('\"/\"'),\n"
            "    delimiter: JSON.parse('\":\"')\n"
            "  }\n"
            "})");
  // The first of the plugins' scripts, for the main frame only.
  const auto scripts = manager().plugins().initialization_scripts();
  // Guards front(), which is undefined on an empty list.
  ASSERT_FALSE(scripts.empty());
  EXPECT_EQ(scripts.front(), (InitializationScript{path::path_plugin_script(), true}));
}

}  // namespace
}  // namespace veyra::testing
