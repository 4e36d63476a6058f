/*
 * Answers HTTP requests from a table of pages, one connection at a time. The constructor prepares
 * the certificate if one is wanted, binds the listener and only then starts the thread, so the
 * pages, certificate and port need no lock. The thread accepts a connection, wraps it in TLS where
 * there is a certificate, answers a single request and closes. The list of requested paths is what
 * both threads touch while the server runs, and the mutex guards it. The destructor cancels, joins
 * and then releases.
 */
#include "page_server.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <stdexcept>

namespace veyra::e2e {

struct PageServer::Impl {
  std::map<std::string, Page> pages;
  GSocketListener* listener = nullptr;
  // Shared by the blocking accept, handshake, reads and writes of the thread, so that one cancel
  // from the destructor's thread wakes whichever it is waiting in.
  GCancellable* cancel = g_cancellable_new();
  GTlsCertificate* certificate = nullptr;
  guint16 port = 0;
  mutable std::mutex mutex;
  std::vector<std::string> requested;
  std::thread thread;

  void serve_one(GIOStream* stream) {
    GDataInputStream* in = g_data_input_stream_new(g_io_stream_get_input_stream(stream));
    g_data_input_stream_set_newline_type(in, G_DATA_STREAM_NEWLINE_TYPE_CR_LF);
    gsize length = 0;
    char* line = g_data_input_stream_read_line(in, &length, cancel, nullptr);
    std::string path = "/";
    if (line != nullptr) {
      const std::string request(line);
      const auto a = request.find(' ');
      const auto b = request.find(' ', a + 1);
      // "GET /popup?x=1 HTTP/1.1" gives "/popup?x=1". The query stays in the recorded path and is
      // cut off only for the lookup, which then finds "/popup".
      if (a != std::string::npos && b != std::string::npos) path = request.substr(a + 1, b - a - 1);
      g_free(line);
      // The headers, up to the empty line; request bodies are not used here.
      while ((line = g_data_input_stream_read_line(in, &length, cancel, nullptr)) != nullptr) {
        const bool end = length == 0;
        g_free(line);
        if (end) break;
      }
    }
    {
      // The path is recorded before the answer is written, so a test that has seen the page load
      // also finds its path. The lock ends with this block and is not held during the slow write.
      std::lock_guard lock(mutex);
      requested.push_back(path);
    }
    // A page is served whatever query follows its path.
    auto it = pages.find(path.substr(0, path.find('?')));
    std::string response;
    if (it == pages.end()) {
      response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
      // Content-Length counts bytes of the body. A page's extra header lines must each end in
      // "\r\n", because the "\r\n" after them is the empty line that ends the headers.
      response = "HTTP/1.1 200 OK\r\nContent-Type: " + it->second.content_type +
                 "\r\nContent-Length: " + std::to_string(it->second.body.size()) +
                 "\r\nCache-Control: no-store\r\nConnection: close\r\n" + it->second.headers + "\r\n" +
                 it->second.body;
    }
    g_output_stream_write_all(g_io_stream_get_output_stream(stream), response.data(), response.size(), nullptr,
                              cancel, nullptr);
    g_object_unref(in);
    g_io_stream_close(stream, nullptr, nullptr);
  }

  void loop() {
    for (;;) {
      GSocketConnection* connection = g_socket_listener_accept(listener, nullptr, cancel, nullptr);
      if (connection == nullptr) return;  // cancelled
      if (certificate != nullptr) {
        GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), certificate, nullptr);
        // A client that rejects the certificate fails here: nothing is served or recorded, and the
        // loop goes on to the next connection.
        if (tls != nullptr && g_tls_connection_handshake(G_TLS_CONNECTION(tls), cancel, nullptr)) {
          serve_one(tls);
        }
        if (tls != nullptr) g_object_unref(tls);
      } else {
        serve_one(G_IO_STREAM(connection));
      }
      g_object_unref(connection);
    }
  }
};

PageServer::PageServer(std::map<std::string, Page> pages, const std::filesystem::path& tls_dir, std::uint16_t port)
    : impl_(new Impl) {
  impl_->pages = std::move(pages);
  if (!tls_dir.empty()) {
    const auto cert = tls_dir / "cert.pem";
    const auto key = tls_dir / "key.pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                                key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
    impl_->certificate = g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), nullptr);
    if (impl_->certificate == nullptr) throw std::runtime_error("cannot load the test certificate");
  }
  impl_->listener = g_socket_listener_new();
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  GSocketAddress* bound = nullptr;
  if (!g_socket_listener_add_address(impl_->listener, address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                     &bound, nullptr)) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // With port 0 the system picks the port, so the number is read back from the bound address and
  // not from the argument.
  impl_->port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(address);
  g_object_unref(loopback);
  // Started last, once all that the loop reads is in place.
  impl_->thread = std::thread([impl = impl_] { impl->loop(); });
}

PageServer::~PageServer() {
  g_cancellable_cancel(impl_->cancel);
  // The join must come before the releases below, since the thread uses the listener, the
  // cancellable and the certificate until its loop returns.
  impl_->thread.join();
  g_socket_listener_close(impl_->listener);
  g_object_unref(impl_->listener);
  g_object_unref(impl_->cancel);
  if (impl_->certificate != nullptr) g_object_unref(impl_->certificate);
  delete impl_;
}

std::string PageServer::url(const std::string& path) const {
  return std::string(impl_->certificate != nullptr ? "https" : "http") + "://127.0.0.1:" +
         std::to_string(impl_->port) + path;
}

std::uint16_t PageServer::port() const { return impl_->port; }

std::vector<std::string> PageServer::requested() const {
  // The copy is made under the lock, so the caller gets a snapshot that later requests do not
  // change.
  std::lock_guard lock(impl_->mutex);
  return impl_->requested;
}

}  // namespace veyra::e2e
