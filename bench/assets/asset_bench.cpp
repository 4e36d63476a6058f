// Host-side cost of the "veyra" scheme: the product's page answered whole,
// a 1 MiB compressible asset decoded (beside copying the same bytes from
// memory, the floor), and the content sniffer.

#include "asset_compiler.hpp"
#include "tovenmark/context.hpp"
#include "veyra/protocol/asset_scheme.hpp"
#include "veyra/protocol/compressed_asset_table.hpp"
#include "veyra/protocol/content_sniffer.hpp"

#include <benchmark/benchmark.h>
#include <brotli/encode.h>

#include <cstring>

namespace {

// 1 MiB of script-like text: compressible, as real assets are.
std::vector<std::uint8_t> compressible_mebibyte() {
  std::vector<std::uint8_t> bytes;
  // The seed is fixed, so every run builds the same bytes and the figures of different runs can be
  // compared.
  std::uint32_t state = 1;
  while (bytes.size() < (1u << 20)) {
    // Unsigned arithmetic wraps modulo 2^32, which is well defined. From state 1 the first step
    // gives 1103527590, and so the line "export const value2590 = compute(9);".
    state = state * 1103515245u + 12345u;
    const auto line = "export const value" + std::to_string(state % 5000) + " = compute(" +
                      std::to_string(state % 97) + ");\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  // The loop ends at or just past the target, so the last line may be cut to get exactly 1048576
  // bytes.
  bytes.resize(1u << 20);
  return bytes;
}

std::vector<std::uint8_t> brotli(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
  // buffer is then cut.
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                        &size, out.data());
  out.resize(size);
  return out;
}

void ProductPageAnswered(benchmark::State& state) {
  const auto assets = tovenmark::assets();
  // Server and request are made once, so the loop times the answering and not the setup.
  const veyra::AssetServer server{*assets, {}, "veyra://localhost"};
  veyra::facility::HttpRequest request;
  request.uri = "veyra://localhost/";
  for (auto _ : state) benchmark::DoNotOptimize(veyra::answer_asset_request(request, server));
}
BENCHMARK(ProductPageAnswered);

void MebibyteCopiedFromMemory(benchmark::State& state) {
  const auto source = compressible_mebibyte();
  for (auto _ : state) {
    // Allocates a new body on each pass, so the floor counts the allocation as well as the copy.
    std::vector<std::uint8_t> body(source.begin(), source.end());
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(MebibyteCopiedFromMemory);

void MebibyteDecoded(benchmark::State& state) {
  const auto source = compressible_mebibyte();
  const auto stream = brotli(source);
  // Puts the stream's size beside the timing in the results. The slow maximum-quality compression
  // has already run by then, outside the timed loop.
  state.counters["compressed"] = double(stream.size());
  for (auto _ : state) benchmark::DoNotOptimize(veyra::decode_brotli(stream, source.size()));
  // Counts decoded bytes, not compressed ones, so the rate stands directly beside that of
  // MebibyteCopiedFromMemory.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(MebibyteDecoded);

void SniffScript(benchmark::State& state) {
  const auto source = compressible_mebibyte();
  for (auto _ : state) benchmark::DoNotOptimize(veyra::sniff_web_type(source));
}
BENCHMARK(SniffScript);

}  // namespace

BENCHMARK_MAIN();
