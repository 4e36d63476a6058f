// The page of the bridge benchmark, shown by the product's web views and by
// the bare WebKitGTK floor alike. With the bridge present it calls the
// "bench" test plugin through __VEYRA_INTERNALS__.invoke; on the floor it
// makes the same requests by hand: a POST to the floor's "ipc" scheme with
// the same headers and body, or a posted message answered by a script.
//
// The host drives it: bench.run(...) times one case and answers its samples,
// bench.load(...) sends a burst of calls at once and reports how they settled.
'use strict';
(() => {
  const internals = window.__VEYRA_INTERNALS__;
  const bridge = internals !== undefined && typeof internals.invoke === 'function';
  const kSmall = 'hello from the page';
  const kMiB = 1 << 20;
  const mebibyte = new Uint8Array(kMiB);
  for (let i = 0; i < kMiB; i++) mebibyte[i] = (i * 31 + 7) & 255;

  // --- The floor's side of each call.
  const pending = new Map();
  let nextId = 1;
  // The floor's host answers a posted message with floorCallback(id, data).
  Object.defineProperty(window, 'floorCallback', {
    value: (id, data) => {
      const done = pending.get(id);
      if (done === undefined) return;
      pending.delete(id);
      done(data);
    },
  });
  // The host may give this page its invoke key (benchKey) so that the page
  // can also reach our host the floor's way, by hand, without the bridge's
  // page side; the floor needs none.
  const key = typeof window.benchKey === 'string' ? window.benchKey : 'floor-has-no-key-000';
  const floorHeaders = (contentType, extra) => {
    const id = nextId;
    nextId += 2;
    return {
      ...extra, 'Content-Type': contentType, 'Veyra-Callback': String(id), 'Veyra-Error': String(id + 1),
      'Veyra-Invoke-Key': key,
    };
  };
  const floorFetch = async (cmd, body, contentType, extra) => {
    const response = await fetch('ipc://localhost/' + encodeURIComponent(cmd),
                                 { method: 'POST', body, headers: floorHeaders(contentType, extra) });
    const ok = response.headers.get('Veyra-Response') === 'ok';
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    const data = type === 'application/json' ? await response.json() : await response.arrayBuffer();
    if (!ok) throw data;
    return data;
  };
  const floorPost = (cmd, payload) => new Promise((resolve) => {
    const id = nextId;
    nextId += 2;
    pending.set(id, resolve);
    window.webkit.messageHandlers.ipc.postMessage(
      JSON.stringify({ cmd, callback: id, error: id + 1, payload, options: {} }));
  });

  // --- One call of each kind, checked.
  const expectSmall = (value) => {
    if (value !== kSmall) throw new Error('small answer ' + JSON.stringify(value).slice(0, 80));
  };
  const expectMebibyte = (value) => {
    if (!(value instanceof ArrayBuffer) || value.byteLength !== kMiB) {
      throw new Error('1 MiB answer of ' + (value && value.byteLength));
    }
  };
  const invoke = (cmd, payload, options) => internals.invoke('plugin:bench|' + cmd, payload, options);
  const floorSmall = async (extra) => expectSmall(await floorFetch('plugin:bench|echo',
                                                                   JSON.stringify({ value: kSmall }),
                                                                   'application/json', extra));
  const small = {
    // The bridge posts a small JSON call on Linux; the floor fetches over its scheme.
    invoke: bridge ? async () => expectSmall(await invoke('echo', { value: kSmall })) : () => floorSmall(),
    // A call with a header stays on the scheme.
    scheme: bridge ? async () => expectSmall(await invoke('echo', { value: kSmall }, { headers: { 'X-Bench': '1' } }))
                   : () => floorSmall({ 'X-Bench': '1' }),
    // The product's page for messages forbids connections: its calls go over messages.
    message: bridge ? async () => expectSmall(await invoke('echo', { value: kSmall }))
                    : async () => expectSmall(await floorPost('plugin:bench|echo', { value: kSmall })),
  };
  const mebibyteCall = bridge ? async () => expectMebibyte(await invoke('bytes', mebibyte))
                              : async () => expectMebibyte(await floorFetch('plugin:bench|bytes', mebibyte,
                                                                            'application/octet-stream'));
  const inFlight = (one, count) => async () => {
    const calls = [];
    for (let i = 0; i < count; i++) calls.push(one());
    await Promise.all(calls);
  };
  const cases = {
    'invoke-small': small.invoke,
    'scheme-small': small.scheme,
    // The same request made by hand on both sides: our host without the bridge's page side.
    'scheme-small-by-hand': async () => expectSmall(await floorFetch('plugin:bench|echo',
                                                                     JSON.stringify({ value: kSmall }),
                                                                     'application/json')),
    'message-small': small.message,
    'scheme-1MiB': mebibyteCall,
    // A window getter: the host's work is one query answered by the loop
    // thread. The floor has no window plugin and makes its small call.
    'scheme-inner-size': bridge ? async () => {
      const size = await internals.invoke('plugin:window|inner_size');
      if (!(size.width > 0)) throw new Error('inner size ' + JSON.stringify(size));
    } : small.invoke,
    'invoke-200': inFlight(small.invoke, 200),
    'scheme-200': inFlight(small.scheme, 200),
    'message-200': inFlight(small.message, 200),
  };

  // The page's clock is coarse (whole milliseconds here), so each sample is
  // the mean time of a batch of `size` sequential calls, in milliseconds.
  const run = async (name, warmup, batches, size) => {
    const one = cases[name];
    if (one === undefined) throw new Error('no case ' + name);
    for (let i = 0; i < warmup; i++) await one();
    const samples = [];
    for (let b = 0; b < batches; b++) {
      const start = performance.now();
      for (let i = 0; i < size; i++) await one();
      samples.push((performance.now() - start) / size);
    }
    return JSON.stringify({ samples });
  };

  // The smallest step of the page's clock seen over 50 ms (long enough to
  // see steps between the preemptions of a busy machine).
  const clockStep = () => {
    let step = Infinity;
    let last = performance.now();
    const end = last + 50;
    while (last < end) {
      const now = performance.now();
      if (now > last) step = Math.min(step, now - last);
      last = now;
    }
    return step;
  };

  // --- The burst: `count` calls at once, of four kinds in turn (a small
  // JSON answer, a 20 KB JSON answer, raw bytes both ways, a small answer
  // again). From call `forceFrom` on, the page forbids connections, so those
  // calls fail over the scheme and go over posted messages instead.
  const kRawBytes = 4096;
  const rawFor = (i) => {
    const bytes = new Uint8Array(kRawBytes);
    new DataView(bytes.buffer).setUint32(0, i);
    for (let k = 4; k < kRawBytes; k++) bytes[k] = (i + k) & 255;
    return bytes;
  };
  let spent = false;
  const load = async (count, forceFrom, waitMs) => {
    spent = true;
    let unknownCallbacks = 0;
    let fallbacks = 0;
    const warn = console.warn;
    console.warn = (...args) => {
      const first = String(args[0]);
      if (first.startsWith('[VEYRA]')) unknownCallbacks += 1;
      if (first.startsWith('IPC custom protocol failed')) fallbacks += 1;
      return warn.apply(console, args);
    };
    const settled = new Uint8Array(count);
    const wrong = [];
    const check = (i, good, what) => { if (!good && wrong.length < 5) wrong.push(i + ': ' + what); };
    const start = performance.now();
    const calls = [];
    for (let i = 0; i < count; i++) {
      if (i === forceFrom) {
        const meta = document.createElement('meta');
        meta.httpEquiv = 'Content-Security-Policy';
        meta.content = "connect-src 'none'";
        document.head.appendChild(meta);
      }
      let call;
      switch (i % 4) {
        case 1:
          call = invoke('big', { i }).then((v) => check(i, v.i === i && v.text.length === 20480, 'big'));
          break;
        case 2:
          // Bytes come back as an ArrayBuffer over the scheme, as a list of numbers over messages.
          call = invoke('raw', rawFor(i)).then((v) => {
            const back = v instanceof ArrayBuffer ? new Uint8Array(v) : Uint8Array.from(v);
            const index = ((back[0] << 24) | (back[1] << 16) | (back[2] << 8) | back[3]) >>> 0;
            check(i, back.length === kRawBytes && index === i && back[9] === ((i + 9) & 255), 'raw');
          });
          break;
        default:
          call = invoke('small', { i }).then((v) => check(i, v === i, 'small ' + JSON.stringify(v)));
      }
      calls.push(call.then(() => {}, (e) => check(i, false, 'rejected ' + String(e)))
                     .then(() => { settled[i] += 1; }));
    }
    const all = Promise.all(calls).then(() => 'all');
    const late = new Promise((resolve) => setTimeout(() => resolve('timeout'), waitMs));
    const outcome = await Promise.race([all, late]);
    const ms = performance.now() - start;
    // A while longer, so that a second answer to any call would be seen.
    await new Promise((resolve) => setTimeout(resolve, 500));
    console.warn = warn;
    let once = 0;
    let never = 0;
    for (let i = 0; i < count; i++) {
      if (settled[i] === 1) once += 1;
      if (settled[i] === 0) never += 1;
    }
    return JSON.stringify({ outcome, ms, count, once, never, wrong, unknownCallbacks, fallbacks });
  };

  // Whether this page has sent its burst (a page sends one: it forbids connections on the way).
  const used = () => spent;
  Object.defineProperty(window, 'bench', { value: Object.freeze({ bridge, run, clockStep, load, used }) });
})();
