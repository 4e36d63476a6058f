/*
 * Serves the path plugin's commands to pages: arguments are read into a small struct, the path
 * text functions or the resolver do the work, and the result goes back as a JSON string, a JSON
 * boolean or an Error. path_plugin ties the command table, the page script and the set-up
 * together. That set-up must have run before resolve_directory, extname or basename is called,
 * since those fetch the PathResolver it stores. normalize, join, dirname and is_absolute work on
 * text alone, while resolve also reads the process's current directory.
 */
#include "veyra/path/path_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/config/json_read.hpp"
#include "veyra/core/state_manager.hpp"
#include "veyra/path/path_resolver.hpp"
#include "veyra/path/path_text.hpp"
#include "veyra/scripts/path_plugin.js.hpp"
#include "veyra/scripts/template.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace veyra::path {
namespace {

using config::json_read::DecodeResult;

// The platform's separators, as pages see them.
constexpr std::string_view kSeparator = "/";
constexpr std::string_view kDelimiter = ":";

// directory starts as 0, which is no enumerator; read_directory overwrites it only when the number
// is accepted.
struct ResolveDirectoryArgs {
  BaseDirectory directory{};
  std::optional<std::string> path;
};

// "1, 2, ..., 23": the numbers a page may name a base directory by.
const std::string& directory_numbers() {
  // Built on the first call and kept, so later error messages reuse the same string.
  static const std::string text = [] {
    std::string out;
    // The bound repeats the last enumerator, Template = 23. A new directory means changing this
    // loop, the wording in read_directory and the range of base_directory_from_number together.
    for (int n = 1; n <= 23; ++n) {
      if (n > 1) out += ", ";
      out += std::to_string(n);
    }
    return out;
  }();
  return text;
}

// Accepts integers only and tells two failures apart. 7 gives Download; 0 or 24 is an InvalidValue
// that lists the allowed numbers; a string, or 7.0, which is held as a double, is an invalid type.
DecodeResult read_directory(const boost::json::value& v, ResolveDirectoryArgs& args) {
  std::string found;
  if (const auto* i = v.if_int64()) {
    if (auto directory = base_directory_from_number(*i)) {
      args.directory = *directory;
      return {};
    }
    found = std::to_string(*i);
  } else if (const auto* u = v.if_uint64()) {
    found = std::to_string(*u);  // above every signed number, so never in range
  } else {
    return std::unexpected(config::json_read::invalid_type(v, "a base directory number from 1 to 23"));
  }
  return std::unexpected(config::make_error(config::ConfigErrorKind::InvalidValue, std::move(found),
                                            "one of: " + directory_numbers()));
}

// The argument arrays are passed to command as template arguments, so they have to stay constexpr
// objects with static storage. directory has its own reader because its number must be checked
// against the enum.
constexpr std::array kResolveDirectoryArgs{
    config::ArgumentField<ResolveDirectoryArgs>{"directory", true, read_directory},
    config::argument<&ResolveDirectoryArgs::path>("path")};

struct PathsArgs {
  std::vector<std::string> paths;
};
constexpr std::array kPathsArgs{config::argument<&PathsArgs::paths>("paths")};

struct PathArgs {
  std::string path;
};
constexpr std::array kPathArgs{config::argument<&PathArgs::path>("path")};

struct BasenameArgs {
  std::string path;
  std::optional<std::string> ext;
};
constexpr std::array kBasenameArgs{config::argument<&BasenameArgs::path>("path"),
                                   config::argument<&BasenameArgs::ext>("ext")};

// The resolver the plugin's set-up stored; without it the program stops.
const PathResolver& resolver_of(const Invoke& invoke) { return invoke.message.state().state<PathResolver>(); }

ErrorKind kind_of(PathTextError error) {
  switch (error) {
    case PathTextError::NoParent:
      return ErrorKind::NoParent;
    case PathTextError::NoExtension:
      return ErrorKind::NoExtension;
    case PathTextError::NoBasename:
      return ErrorKind::NoBasename;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new PathTextError is left out.
  return ErrorKind::NoBasename;
}

// Turns a path text result into a reply: the string on success, otherwise the matching ErrorKind
// with no further detail.
CommandResult text_reply(std::expected<std::string, PathTextError> result) {
  if (!result) return std::unexpected(Error(kind_of(result.error())));
  return boost::json::value(boost::json::string(*result));
}

CommandResult resolve_directory(Invoke& invoke, ResolveDirectoryArgs args) {
  auto found = resolver_of(invoke).resolve_directory(args.directory, args.path);
  if (!found) return std::unexpected(Error(ErrorKind::UnknownPath));
  return boost::json::value(boost::json::string(*found));
}

CommandResult resolve(Invoke&, PathsArgs args) {
  std::error_code error;
  // The error_code form reports a failure, such as a working directory that was removed, without
  // throwing; the page then gets CurrentDir with the system's message.
  const auto cwd = std::filesystem::current_path(error);
  if (error) return std::unexpected(Error(ErrorKind::CurrentDir, {error.message()}));
  // The qualifier is needed: a bare resolve here would find this command instead of the text
  // function. With the current directory "/home/u", the elements "a" and "../b" give "/home/u/b".
  return boost::json::value(boost::json::string(path::resolve(cwd.native(), args.paths)));
}

// In this namespace "resolve" is the command's body; outside it, path::resolve as well.
const CommandTable& commands() {
  // A local static is initialised once even when several threads call first, and references to it
  // stay valid until the program exits.
  static const CommandTable table{
      command<kResolveDirectoryArgs>("resolve_directory", resolve_directory),
      command<kPathsArgs>("resolve", resolve),
      command<kPathArgs>("normalize",
                         [](Invoke&, PathArgs a) -> CommandResult {
                           return boost::json::value(boost::json::string(normalize(a.path)));
                         }),
      command<kPathsArgs>("join",
                          [](Invoke&, PathsArgs a) -> CommandResult {
                            return boost::json::value(boost::json::string(path::join(a.paths)));
                          }),
      command<kPathArgs>("dirname", [](Invoke&, PathArgs a) { return text_reply(path::dirname(a.path)); }),
      command<kPathArgs>("extname",
                         [](Invoke& i, PathArgs a) {
                           (void)resolver_of(i);
                           return text_reply(path::extname(a.path));
                         }),
      command<kBasenameArgs>("basename",
                             [](Invoke& i, BasenameArgs a) {
                               (void)resolver_of(i);
                               // An absent ext is passed as an empty one, which basename takes as
                               // nothing to strip.
                               return text_reply(path::basename(a.path, a.ext.value_or(std::string())));
                             }),
      command<kPathArgs>("is_absolute",
                         [](Invoke&, PathArgs a) -> CommandResult { return boost::json::value(is_absolute(a.path)); }),
  };
  return table;
}

}  // namespace

const CommandTable& path_command_table() { return commands(); }

// The match is exact and case-sensitive; every other name, an empty one included, gets the XDG
// layout.
Layout layout_for(std::string_view os_name) { return os_name == "macos" ? Layout::MacOs : Layout::Xdg; }

std::string path_plugin_script() {
  std::string_view templ = scripts::kPathPluginTemplate;
  while (templ.ends_with('\n')) templ.remove_suffix(1);
  // Passed as JSON values, not raw text, so that each separator lands in the script as a quoted
  // string.
  return scripts::render(templ, {{"sep", boost::json::value(kSeparator)}, {"delimiter", boost::json::value(kDelimiter)}});
}

std::unique_ptr<Plugin> path_plugin() {
  return PluginBuilder("path")
      .invoke_handler(path_command_table().handler())
      .js_init_script(path_plugin_script())
      .setup([](const AppHandle& app, const PluginApi&) -> std::expected<void, Error> {
        // Stored under its type, which is how resolver_of finds it again. The layout and
        // identifier are fixed from here on, so a later change to the configuration does not reach
        // the resolver.
        app.state().emplace<PathResolver>(layout_for(app.manager().webview_manager.os_name), process_environment(),
                                          app.config().identifier);
        return {};
      })
      .build();
}

}  // namespace veyra::path
