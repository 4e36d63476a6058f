// Parses a generated corpus of realistic URLs with our WHATWG parser and, in
// the same run, with GLib's RFC 3986 g_uri_parse for comparison.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <random>
#include <string>
#include <vector>

#include "veyra/url/url.hpp"

namespace {

// Builds each URL left to right from random draws: scheme, sometimes a login, host, port, path,
// query and fragment. Changing a list or adding a draw shifts the later draws too, so figures from
// before and after such a change are for different corpora.
std::vector<std::string> make_corpus(std::size_t count) {
  std::mt19937 random(20261215);  // fixed seed: every run parses the same corpus
  // The array is taken by reference, so std::size sees its length; repeating an entry raises its
  // share, as with https at 3 of 6.
  const auto pick = [&random](const auto& items) { return items[random() % std::size(items)]; };
  const char* const schemes[] = {"https", "https", "https", "http", "wss", "ftp"};
  // Upper case, punycode and raw UTF-8 names make the host step do more than copy. The last
  // literal is split because \xBC would otherwise take the following "c" as another hex digit.
  const char* const hosts[] = {"www.example.com", "api.tovenmark.app", "cdn.static-assets.net", "EXAMPLE.org",
                               "sub.domain.co.uk", "localhost", "xn--mller-kva.de", "docs.internal.corp",
                               "m\xC3\xBCller.de", "\xE4\xBE\x8B\xE3\x81\x88.jp", "b\xC3\xBC" "cher.example"};
  const char* const ipv4[] = {"192.168.1.20", "10.0.0.1", "127.0.0.1", "0x7f.1", "8.8.8.8"};
  const char* const ipv6[] = {"[::1]", "[2001:db8::ff00:42:8329]", "[2001:db8:85a3::8a2e:370:7334]", "[2001:0DB8:0:0:0:0:0:1]"};
  const char* const segments[] = {"api", "v1", "users", "profile", "assets", "img", "index.html", "search",
                                  "caf%C3%A9", "a%20b", "..", ".", "docs", "2024", "report.pdf", "x-y_z"};
  const char* const keys[] = {"q", "page", "sort", "utm_source", "id", "lang", "filter"};
  const char* const values[] = {"hello+world", "42", "desc", "newsletter", "%E2%9C%93", "en-US", "a%26b"};
  std::vector<std::string> corpus;
  corpus.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string url = pick(schemes);
    url += "://";
    if (random() % 10 == 0) url += "user:secret@";
    const unsigned kind = random() % 10;
    // Of the ten values, 0 picks an IPv4 form, 1 an IPv6 form and 2 to 9 a name, so about 80% of
    // the URLs have a named host.
    url += kind == 0 ? pick(ipv4) : kind == 1 ? pick(ipv6) : pick(hosts);
    // Ports run from 1024 to 61023.
    if (random() % 6 == 0) url += ":" + std::to_string(1024 + random() % 60000);
    const unsigned depth = random() % 6;
    for (unsigned d = 0; d < depth; ++d) url += std::string("/") + pick(segments);
    // Without path segments the slash is added in every case, so a query or fragment does not
    // follow the host directly.
    if (depth == 0 || random() % 4 == 0) url += "/";
    if (random() % 2 == 0) {
      const unsigned pairs = 1 + random() % 3;
      for (unsigned p = 0; p < pairs; ++p) url += std::string(p == 0 ? "?" : "&") + pick(keys) + "=" + pick(values);
    }
    if (random() % 5 == 0) url += "#section-" + std::to_string(random() % 100);
    corpus.push_back(std::move(url));
  }
  return corpus;
}

// Built on the first call and then shared, so both absolute-URL benchmarks parse the same 10000
// strings.
const std::vector<std::string>& corpus() {
  static const std::vector<std::string> urls = make_corpus(10000);
  return urls;
}

std::size_t corpus_bytes() {
  std::size_t bytes = 0;
  for (const std::string& url : corpus()) bytes += url.size();
  return bytes;
}

void BM_VeyraUrlParse(benchmark::State& state) {
  std::size_t parsed = 0;
  for (auto _ : state) {
    // Reset per pass, so the counter reports how many URLs of one pass were accepted, not a sum
    // over all iterations.
    parsed = 0;
    for (const std::string& url : corpus()) {
      std::optional<veyra::url::Url> result = veyra::url::Url::parse(url);
      parsed += result.has_value();
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
  state.counters["parsed"] = static_cast<double>(parsed);
}
BENCHMARK(BM_VeyraUrlParse)->Unit(benchmark::kMillisecond);

// Mirrors BM_VeyraUrlParse; the two "parsed" counters show how many URLs each parser accepts,
// which matters when comparing the times.
void BM_GLibUriParse(benchmark::State& state) {
  std::size_t parsed = 0;
  for (auto _ : state) {
    parsed = 0;
    for (const std::string& url : corpus()) {
      GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
      parsed += uri != nullptr;
      benchmark::DoNotOptimize(uri);
      // Releasing the result is part of the timed work, as the destruction of the optional is in
      // the other benchmark.
      if (uri != nullptr) g_uri_unref(uri);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
  state.counters["parsed"] = static_cast<double>(parsed);
}
BENCHMARK(BM_GLibUriParse)->Unit(benchmark::kMillisecond);

void BM_VeyraUrlParseRelative(benchmark::State& state) {
  const std::optional<veyra::url::Url> base = veyra::url::Url::parse("https://www.example.com/app/index.html?x=1");
  const char* const references[] = {"../img/logo.png", "/api/v1/users?page=2", "?q=search", "#top",
                                     "//cdn.example.net/lib.js", "sub/page.html", "https://other.org/"};
  for (auto _ : state) {
    for (const char* reference : references) {
      std::optional<veyra::url::Url> result = veyra::url::Url::parse(reference, &*base);
      benchmark::DoNotOptimize(result);
    }
  }
  // One iteration resolves all seven references, so the item rate is per reference while the
  // reported time is per set of seven.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(references)));
}
BENCHMARK(BM_VeyraUrlParseRelative);

}  // namespace

BENCHMARK_MAIN();
