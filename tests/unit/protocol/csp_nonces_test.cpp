// The CSP steps of an HTML asset: nonces in place of the tokens, the
// directives they feed, and the header text.

#include "fake_assets.hpp"
#include "veyra/protocol/csp_nonces.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace veyra {
namespace {

using config::Csp;
using config::CspDirectiveMap;
using config::CspDirectiveSources;
using config::DisabledCspModificationKind;

// Nonces 1, 2, 3, ... so that pages and headers can be compared exactly.
NonceSource counting() {
  // The count is shared, so copies of the source go on from the same number instead of each
  // starting again. It is raised before it is returned, which makes the first nonce 1.
  auto next = std::make_shared<std::uint64_t>(0);
  return [next]() -> std::expected<std::uint64_t, AssetError> { return ++*next; };
}

// page is the input and sent_page what it must become. A header of nullopt means that no policy
// header is sent, which is not the same as an empty one.
struct CspRow {
  const char* name;
  std::optional<Csp> csp;
  DisabledCspModificationKind disabled;
  std::vector<CspHash> hashes;
  const char* page;
  const char* sent_page;
  std::optional<std::string> header;
};

constexpr const char* kTwoScripts = "<script nonce=__VEYRA_SCRIPT_NONCE__></script><script nonce=__VEYRA_SCRIPT_NONCE__>";
// The style token stands first on purpose: script nonces are drawn first, so the style gets 2 and
// the script gets 1.
constexpr const char* kBoth = "<style nonce=\"__VEYRA_STYLE_NONCE__\"></style><script nonce=__VEYRA_SCRIPT_NONCE__>";

TEST(CspSteps, Table) {
  // The flag disables changes, so false means that nonces and hashes may be added.
  const auto off = DisabledCspModificationKind::flag(false);
  // A policy is split at each semicolon, given its sources and joined again with "; ". With
  // "default-src 'self'" and two script tokens, nonces 1 and 2 are drawn and a new script-src
  // opens with 'self', followed by both. The second blank in "img-src  *" survives since only the
  // ends of a part are trimmed. A trailing semicolon leaves an empty part, written as an empty
  // name, a blank and no sources, hence the two blanks at the end.
  const CspRow rows[] = {
      {"without a policy tokens stay and no header is sent", std::nullopt, off, {}, kTwoScripts, kTwoScripts,
       std::nullopt},
      {"each token gets its own nonce, fed to a new script-src after 'self'", Csp::policy("default-src 'self'"), off,
       {}, kTwoScripts, "<script nonce=1></script><script nonce=2>",
       "default-src 'self'; script-src 'self' 'nonce-1' 'nonce-2'"},
      {"a page without tokens leaves the policy as it is", Csp::policy("default-src 'self'; img-src *"), off, {},
       "<p>", "<p>", "default-src 'self'; img-src *"},
      {"the flag keeps tokens and sends the policy re-rendered", Csp::policy("default-src 'self' ;img-src  *"),
       DisabledCspModificationKind::flag(true), {}, kTwoScripts, kTwoScripts, "default-src 'self'; img-src  *"},
      {"a listed directive is left alone, the other gets its nonce", Csp::policy("default-src 'none'"),
       DisabledCspModificationKind::list({"script-src"}), {}, kBoth,
       "<style nonce=\"1\"></style><script nonce=__VEYRA_SCRIPT_NONCE__>",
       "default-src 'none'; style-src 'self' 'nonce-1'"},
      {"script and style nonces are drawn in that order", Csp::policy("default-src 'none'"), off, {}, kBoth,
       "<style nonce=\"2\"></style><script nonce=1>",
       "default-src 'none'; script-src 'self' 'nonce-1'; style-src 'self' 'nonce-2'"},
      {"'self' is not added twice, and configured sources stay in front", Csp::policy("script-src 'self' https://cdn"),
       off, {}, kTwoScripts, "<script nonce=1></script><script nonce=2>",
       "script-src 'self' https://cdn 'nonce-1' 'nonce-2'"},
      {"a directive named twice keeps the first, as engines enforce it",
       Csp::policy("script-src 'none'; script-src *; default-src 'self'"), off, {}, "<p>", "<p>",
       "script-src 'none'; default-src 'self'"},
      {"directive names compare without case", Csp::policy("Script-Src 'none'; SCRIPT-SRC *"), off, {}, kTwoScripts,
       "<script nonce=1></script><script nonce=2>", "Script-Src 'none' 'self' 'nonce-1' 'nonce-2'"},
      {"hashes alone open the directive too", Csp::policy("default-src 'self'"), off,
       {{CspHash::Kind::Script, "'sha256-a'"}, {CspHash::Kind::Style, "'sha256-b'"},
        {CspHash::Kind::Script, "'sha256-c'"}},
       "<p>", "<p>", "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-c'; style-src 'self' 'sha256-b'"},
      {"nonces come before hashes", Csp::policy("script-src 'self'"), off, {{CspHash::Kind::Script, "'sha256-a'"}},
       "__VEYRA_SCRIPT_NONCE__", "1", "script-src 'self' 'nonce-1' 'sha256-a'"},
      {"hashes are dropped where modification is off", Csp::policy("default-src 'self'"),
       DisabledCspModificationKind::flag(true), {{CspHash::Kind::Script, "'sha256-a'"}}, "<p>", "<p>",
       "default-src 'self'"},
      {"a directive map keeps its order and text sources",
       Csp::directives(CspDirectiveMap{{"default-src", CspDirectiveSources::list({"'self'"})},
                                       {"script-src", CspDirectiveSources::inline_text("'unsafe-eval'")},
                                       {"SCRIPT-SRC", CspDirectiveSources::inline_text("*")}}),
       off, {}, "__VEYRA_SCRIPT_NONCE__", "1", "default-src 'self'; script-src 'unsafe-eval' 'self' 'nonce-1'"},
      {"an empty part is a directive without a name", Csp::policy("default-src 'self';"), off, {}, "<p>", "<p>",
       "default-src 'self';  "},
      {"a token cut in half is not a token", Csp::policy("default-src 'self'"), off, {}, "__VEYRA_SCRIPT_NONCE",
       "__VEYRA_SCRIPT_NONCE", "default-src 'self'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    config::SecurityConfig security;
    security.csp = row.csp;
    security.dangerous_disable_asset_csp_modification = row.disabled;
    const std::string_view page = row.page;
    // process_csp replaces the tokens in place, so each row works on its own copy of the page.
    std::vector<std::uint8_t> html(page.begin(), page.end());
    // A new source for each row makes its nonces start at 1 again, whatever the rows before it
    // used.
    const auto header = process_csp(html, security, row.hashes, counting());
    ASSERT_TRUE(header);
    EXPECT_EQ(test::text_of(html), row.sent_page);
    // The outer result tells whether the step succeeded; the optional inside it tells whether
    // there is a header.
    EXPECT_EQ(*header, row.header);
  }
}

TEST(CspSteps, AFailingRandomSourceAbandonsThePage) {
  config::SecurityConfig security;
  security.csp = Csp::policy("default-src 'self'");
  std::vector<std::uint8_t> html{'_'};
  const std::string_view token = kScriptNonceToken;
  // The page is nothing but one token, so a nonce has to be drawn and the failure is reached.
  html.assign(token.begin(), token.end());
  const auto header = process_csp(html, security, {}, []() -> std::expected<std::uint64_t, AssetError> {
    return std::unexpected(AssetError{AssetError::Kind::RandomSourceFailed});
  });
  // The error is passed on, so no page goes out with its token unreplaced.
  ASSERT_FALSE(header);
  EXPECT_EQ(header.error().text(), "failed to get random bytes");
}

TEST(CspSteps, RandomNoncesAreDistinctAcrossParallelPages) {
  config::SecurityConfig security;
  security.csp = Csp::policy("default-src 'self'");
  constexpr int kThreads = 4;
  constexpr int kPages = 50;
  // Sized before the threads start and not resized afterwards, so each thread can fill its own
  // list without a lock.
  std::vector<std::vector<std::string>> headers(kThreads);
  {
    // The threads join when this inner block ends, which must happen before the lists are read
    // below.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // t is captured by value because the loop goes on changing it while the threads run.
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPages; ++i) {
          const std::string_view page = kTwoScripts;
          std::vector<std::uint8_t> html(page.begin(), page.end());
          // The first star opens the result and the second the optional header, which is present
          // because a policy is set.
          headers[t].push_back(**process_csp(html, security, {}, random_nonce));
        }
      });
    }
  }
  std::set<std::string> nonces;
  for (const auto& list : headers) {
    for (const auto& header : list) {
      // Stepping one past the last match finds the second nonce of the same header.
      for (auto at = header.find("'nonce-"); at != std::string::npos; at = header.find("'nonce-", at + 1)) {
        // Searching from at + 1 skips the opening quote, so the closing one ends the text.
        nonces.insert(header.substr(at, header.find('\'', at + 1) - at));
      }
    }
  }
  // Two tokens on each of 4 times 50 pages make 400. The set drops repeats, so a nonce used twice
  // makes the count too small.
  EXPECT_EQ(nonces.size(), std::size_t{2 * kThreads * kPages});
}

TEST(AssetError, Texts) {
  EXPECT_EQ((AssetError{AssetError::Kind::NotFound, "a.js"}).text(), "asset not found: a.js");
  EXPECT_EQ((AssetError{AssetError::Kind::Undecodable, "/a.js"}).text(), "asset data does not decode: /a.js");
  EXPECT_EQ((AssetError{AssetError::Kind::InvalidHeaderValue, "X"}).text(), "invalid HTTP header value: X");
  // This kind carries no name, and its text has no colon.
  EXPECT_EQ((AssetError{AssetError::Kind::RandomSourceFailed}).text(), "failed to get random bytes");
}

}  // namespace
}  // namespace veyra
