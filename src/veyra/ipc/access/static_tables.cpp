/*
 * Rebuilds the run-time tables from constant data, copying the views into owned strings, compiling
 * remote patterns and parsing scope texts. Data that does not convert ends the program through
 * fatal::stop, so to_resolved has no error result to check.
 */
#include "veyra/ipc/access/static_tables.hpp"

#include "veyra/core/fatal.hpp"

#include <boost/json/parse.hpp>

namespace veyra::acl {
namespace {

std::vector<std::string> strings(std::span<const std::string_view> views) {
  return {views.begin(), views.end()};
}

// Rows for the same command are appended in the order of the data, without looking for duplicates.
void add(CommandTable& table, const StaticCommand& row) {
  ExecutionContext context;
  if (!row.remote_pattern.empty()) {
    std::optional<url::UrlPattern> pattern = url::UrlPattern::create(row.remote_pattern);
    if (!pattern) fatal::stop("the compiled-in access tables hold an invalid remote URL pattern");
    context.remote = RemoteUrlPattern{std::string(row.remote_pattern), std::move(*pattern)};
  }
  std::optional<std::uint64_t> scope_id;
  // The sign is tested before the cast, because -1 would otherwise become the largest 64-bit id.
  if (row.scope_id >= 0) scope_id = static_cast<std::uint64_t>(row.scope_id);
  table[std::string(row.command)].push_back(
      ResolvedCommand{std::move(context), strings(row.windows), strings(row.webviews), scope_id});
}

// The text must be a JSON array even when there are no values, in which case it is "[]".
std::vector<boost::json::value> values(std::string_view json_array) {
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(json_array, ec);
  if (ec || !v.is_array()) fatal::stop("the compiled-in access tables hold invalid scope values");
  return {v.get_array().begin(), v.get_array().end()};
}

}  // namespace

ResolvedTables to_resolved(const StaticTables& tables) {
  ResolvedTables out;
  for (const StaticCommand& row : tables.allowed) add(out.allowed, row);
  for (const StaticCommand& row : tables.denied) add(out.denied, row);
  for (const StaticScope& scope : tables.command_scopes) {
    // emplace keeps the first scope when an id occurs twice; the global scopes below treat a
    // repeated plugin name the same way.
    out.command_scopes.emplace(scope.id, ResolvedScope{values(scope.allow_json), values(scope.deny_json)});
  }
  for (const StaticGlobalScope& scope : tables.global_scopes) {
    out.global_scopes.emplace(std::string(scope.plugin),
                              ResolvedScope{values(scope.allow_json), values(scope.deny_json)});
  }
  return out;
}

}  // namespace veyra::acl
