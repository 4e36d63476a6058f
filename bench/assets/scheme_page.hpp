#pragma once
// What both sides of the scheme benchmark serve: the product's page, a 1 MiB
// compressible script and the driver page that fetches each of them in turn
// from the page, timing batches of fetches until their bodies are read, and
// puts the median and lowest batch means (ms per fetch) in its title
// ("done {...}" as JSON; "failed ..." on an error).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::bench {

// 1 MiB of script-like text: compressible, as real assets are.
inline std::vector<std::uint8_t> compressible_mebibyte() {
  std::vector<std::uint8_t> bytes;
  std::uint32_t state = 1;
  while (bytes.size() < (1u << 20)) {
    state = state * 1103515245u + 12345u;
    const auto line = "export const value" + std::to_string(state % 5000) + " = compute(" +
                      std::to_string(state % 97) + ");\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  bytes.resize(1u << 20);
  return bytes;
}

inline constexpr std::string_view kDriverPage = R"(<!doctype html><meta charset="utf-8"><title>driving</title>
<script>
// The page's clock is coarse (whole milliseconds), so each sample is the mean
// of a batch of sequential fetches, each read to its end.
async function time(path, warmup, batches, size) {
  const fetchOne = async () => {
    const response = await fetch(path);
    const body = await response.arrayBuffer();
    if (!response.ok || body.byteLength === 0) throw new Error(path + ' answered ' + response.status);
  };
  for (let i = 0; i < warmup; ++i) await fetchOne();
  const means = [];
  for (let b = 0; b < batches; ++b) {
    const start = performance.now();
    for (let i = 0; i < size; ++i) await fetchOne();
    means.push((performance.now() - start) / size);
  }
  means.sort((a, b) => a - b);
  return {median: +means[Math.floor(means.length / 2)].toFixed(3), min: +means[0].toFixed(3)};
}
(async () => {
  try {
    const index = await time('veyra://localhost/index.html', 100, 41, 50);
    const big = await time('veyra://localhost/big.js', 5, 21, 5);
    document.title = 'done ' + JSON.stringify({index, big});
  } catch (e) {
    document.title = 'failed ' + e;
  }
})();
</script>)";

}  // namespace veyra::bench
