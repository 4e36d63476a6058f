// Our side of the scheme benchmark: the runtime on the GTK facility with the
// asset scheme's handler over a compressed table holding the same bytes as
// the floor's (the product's page, the 1 MiB script, the driver page), each
// decoded per request. Prints the driver page's result line and exits 0, or 1
// when the page failed.

#include "scheme_page.hpp"
#include "tovenmark/context.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/protocol/asset_scheme.hpp"
#include "veyra/protocol/compressed_asset_table.hpp"
#include "veyra/runtime/native_runtime.hpp"
#include "veyra/runtime/pending_window.hpp"

#include <brotli/encode.h>

#include <array>
#include <cstdio>
#include <optional>

namespace {

namespace runtime = veyra::runtime;

std::vector<std::uint8_t> brotli(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                        &size, out.data());
  out.resize(size);
  return out;
}

}  // namespace

int main() {
  const auto product = tovenmark::assets()->get("/index.html");
  if (!product) return 2;
  const auto big = veyra::bench::compressible_mebibyte();
  const auto page = std::span(reinterpret_cast<const std::uint8_t*>(veyra::bench::kDriverPage.data()),
                              veyra::bench::kDriverPage.size());
  const auto page_stream = brotli(page);
  const auto big_stream = brotli(big);
  const auto index_stream = brotli(*product);
  // Sorted by key, as the build's tables are.
  const std::array<veyra::CompressedAsset, 3> rows{{
      {"/bench.html", page_stream, page.size(), {}},
      {"/big.js", big_stream, big.size(), {}},
      {"/index.html", index_stream, product->size(), {}},
  }};
  const veyra::CompressedAssetTable table(rows, {});

  auto gtk = veyra::facility::gtk::GtkFacility::create("dev.veyra.bench-scheme");
  if (!gtk) return 2;
  auto created = runtime::NativeRuntime::create(**gtk);
  if (!created) return 2;
  runtime::NativeRuntime rt = std::move(*created);
  std::optional<runtime::DetachedWindow> window;
  const int status = rt.run_return([&](runtime::RunEvent event) {
    if (!std::holds_alternative<runtime::run_event::Ready>(event)) return;
    veyra::config::WindowConfig config;
    config.label = "main";
    auto pending = runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), "main");
    if (!pending) {
      (*gtk)->loop().exit(2);
      return;
    }
    runtime::PendingWebview p;
    p.label = "main";
    p.url = "veyra://localhost/bench.html";
    p.register_uri_scheme_protocol("veyra", veyra::asset_scheme_handler(std::make_shared<const veyra::AssetServer>(
                                                veyra::AssetServer{table, {}, "veyra://localhost"})));
    p.document_title_changed_handler = [&](std::string_view title) {
      if (!title.starts_with("done ") && !title.starts_with("failed ")) return;
      std::printf("ours %.*s\n", static_cast<int>(title.size()), title.data());
      std::fflush(stdout);
      (*gtk)->loop().exit(title.starts_with("done ") ? 0 : 1);
    };
    pending->webview = std::move(p);
    auto made = rt.create_window(std::move(*pending));
    if (!made) {
      (*gtk)->loop().exit(2);
      return;
    }
    window = std::move(*made);
  });
  return status;
}
