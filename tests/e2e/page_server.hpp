#pragma once
// A small HTTP(S) server on a free 127.0.0.1 port, run by the test itself on a
// thread of its own. It serves fixed pages (by path, whatever the query) and
// records every path requested.
// With TLS it uses a self-signed certificate made for the run (openssl).

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veyra::e2e {

struct Page {
  std::string content_type;
  std::string body;
  std::string headers = {};  // more header lines, each ending in "\r\n"
};

class PageServer {
 public:
  // `tls_dir`: where the certificate is written; empty for plain HTTP.
  // `port`: 0 for any free one.
  explicit PageServer(std::map<std::string, Page> pages, const std::filesystem::path& tls_dir = {},
                      std::uint16_t port = 0);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // "http://127.0.0.1:PORT" + path (https with TLS).
  std::string url(const std::string& path) const;
  std::uint16_t port() const;
  // Every path requested so far, in order.
  std::vector<std::string> requested() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace veyra::e2e
