// The body flood, as a page makes it: `COUNT` calls with `SIZE` bytes each,
// all at once (bytes go over the scheme), while a small call is timed every
// 20 ms. Reports how the bodies settled and the small calls' round trips.
(async () => {
  const COUNT = __COUNT__;
  const SIZE = __SIZE__;
  const call = (cmd, payload) => window.__VEYRA_INTERNALS__.invoke('plugin:flood|' + cmd, payload);
  await call('small');  // the bridge is warm
  const bodies = [];
  for (let i = 0; i < COUNT; ++i) bodies.push(new Uint8Array(SIZE).fill(i));
  window.flood_started = true;
  await new Promise((done) => setTimeout(done, 300));  // the host reads its memory before the flood
  const small = [];
  let flooding = true;
  const timer = (async () => {
    while (flooding) {
      const t0 = performance.now();
      await call('small');
      small.push(performance.now() - t0);
      await new Promise((done) => setTimeout(done, 20));
    }
  })();
  const t0 = performance.now();
  const settled = await Promise.all(bodies.map((b) => call('sink', b).then(() => 'answered', (e) => String(e))));
  const ms = performance.now() - t0;
  flooding = false;
  await timer;
  const counts = {};
  for (const s of settled) counts[s] = (counts[s] || 0) + 1;
  small.sort((a, b) => a - b);
  window.report = JSON.stringify({
    ms, counts, small_calls: small.length,
    small_median: small[Math.floor(small.length / 2)] || 0, small_max: small[small.length - 1] || 0,
  });
})();
