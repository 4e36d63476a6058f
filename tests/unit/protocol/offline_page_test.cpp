// The offline page's text: the product's name and the failed server in plain
// words, escaped; nothing else of the failed address.

#include "veyra/protocol/offline_page_html.hpp"

#include <gtest/gtest.h>

namespace veyra {
namespace {

using facility::LoadFailure;

// Renders the page shown when a server cannot be reached and searches it for the expected text.
// The product's name goes into the title and the heading, and the failure reason chooses a
// sentence that names only the host. Both must be escaped, as they end up inside markup.
TEST(OfflinePage, NamesTheProductAndWhatFailedForEachNetworkFailure) {
  // The port, path and query are there to show that none of them is needed in the sentences below.
  const auto failed = url::Url::parse("https://app.example:8443/list?id=7").value();
  const std::vector<std::pair<LoadFailure, std::string>> rows{
      {LoadFailure::NameNotResolved, "The server app.example could not be found."},
      {LoadFailure::ConnectionRefused, "The server app.example is not answering."},
      {LoadFailure::Unreachable, "The server app.example cannot be reached from this network."},
      {LoadFailure::ConnectionLost, "The connection to the server app.example was lost."},
      {LoadFailure::SecureConnectionFailed, "A secure connection to the server app.example could not be made."},
      {LoadFailure::TimedOut, "The server app.example took too long to answer."},
  };
  for (const auto& [reason, text] : rows) {
    const auto page = render_offline_page("Tovenmark Dev", failed, reason);
    EXPECT_NE(page.find("<title>Tovenmark Dev</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>Tovenmark Dev</h1>"), std::string::npos);
    EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_NE(page.find("id=\"retry\""), std::string::npos);
    // Placeholders of the template begin this way, so none may be left after rendering.
    EXPECT_EQ(page.find("__RAW_"), std::string::npos);
    EXPECT_EQ(page.find("/list"), std::string::npos);  // only the server is named
  }
}

TEST(OfflinePage, EscapesWhatItShows) {
  // Each character is escaped once: "<" gives "&lt;" and not "&amp;lt;", while an "&" already in
  // the input is escaped like any other.
  EXPECT_EQ(escape_html(R"(<a href="x" title='y'>&amp;</a>)"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
  const auto hostile = url::Url::parse("http://h.example/<script>alert(1)</script>?q=\"'<b>#<i>").value();
  // The name contains text that looks like a placeholder; it must come out unchanged, as inserted
  // values are not expanded again.
  const auto page = render_offline_page("<b>Dev</b> & \"co\" __RAW_WHAT__", hostile, LoadFailure::TimedOut);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("alert"), std::string::npos);
  EXPECT_NE(page.find("<h1>&lt;b&gt;Dev&lt;/b&gt; &amp; &quot;co&quot; __RAW_WHAT__</h1>"), std::string::npos);
}

}  // namespace
}  // namespace veyra
