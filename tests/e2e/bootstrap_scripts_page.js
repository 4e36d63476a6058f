// A table of cases run in a page that received the bridge's scripts; the
// constant PAGE ("linux", "macos" or "queue") names the page's set-up. The
// results go to the host as one posted "report:" text.
(function () {
  'use strict';
  const V = window.__VEYRA_INTERNALS__;
  const cases = [];
  // Texts seen by the page's own hooks on built-ins (they must never hold the key).
  const hooked = [];

  function test(name, pages, fn) {
    cases.push({ name, pages, fn });
  }

  function check(condition, what) {
    if (!condition) throw new Error(what);
  }

  function same(actual, expected, what) {
    const a = JSON.stringify(actual);
    const e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
  }

  function bytes(buffer) {
    return Array.from(new Uint8Array(buffer));
  }

  // Runs `fn` with console.warn and console.error recorded.
  async function consoleOf(fn) {
    const seen = [];
    const { warn, error } = console;
    console.warn = (...args) => seen.push(['warn', ...args.map(String)]);
    console.error = (...args) => seen.push(['error', ...args.map(String)]);
    try {
      await fn();
    } finally {
      console.warn = warn;
      console.error = error;
    }
    return seen;
  }

  // Replaces JSON.stringify with one that records its output; answers the restore.
  function hookStringify() {
    const stringify = JSON.stringify;
    JSON.stringify = function (...args) {
      const out = stringify.apply(this, args);
      hooked.push(String(out));
      return out;
    };
    return () => {
      JSON.stringify = stringify;
    };
  }

  // The calls the host received since the last look.
  function hostSeen() {
    return V.invoke('plugin:test|seen');
  }

  const echo = (payload, options) => V.invoke('plugin:test|echo', payload, options);

  // ---------------------------------------------------------------- globals

  test('window.isVeyra is true and cannot be changed', ['linux', 'macos'], () => {
    check(window.isVeyra === true, 'isVeyra');
    try {
      window.isVeyra = false;
    } catch (e) {}
    check(window.isVeyra === true, 'isVeyra after assignment');
    const d = Object.getOwnPropertyDescriptor(window, 'isVeyra');
    check(!d.writable && !d.configurable && !d.enumerable, 'isVeyra descriptor');
    const i = Object.getOwnPropertyDescriptor(window, '__VEYRA_INTERNALS__');
    check(!i.writable && !i.configurable, '__VEYRA_INTERNALS__ descriptor');
  });

  test('the bridge object holds every member the scripts define', ['linux', 'macos'], () => {
    same(V.plugins, {}, 'plugins');
    for (const name of ['postMessage', 'ipc', 'convertFileSrc', 'transformCallback', 'unregisterCallback',
      'runCallback', 'invoke']) {
      check(typeof V[name] === 'function', name);
      const d = Object.getOwnPropertyDescriptor(V, name);
      check(!d.writable && !d.configurable, name + ' descriptor');
    }
    check(V.callbacks instanceof Map, 'callbacks');
    check(Object.isFrozen(V.ipc), 'ipc frozen');
    same(V.__VEYRA_PATTERN__, { pattern: 'brownfield' }, 'pattern');
    check(Object.isFrozen(V.__VEYRA_PATTERN__), 'pattern frozen');
  });

  test('metadata labels keep quotes, backslashes, control characters and placeholders', ['linux', 'queue'], () => {
    same(V.metadata, {
      currentWindow: { label: 'main"\'' },
      currentWebview: { label: 'we"b\\view\'\n__RAW_webview_label__\u0001' },
    }, 'metadata');
  });

  test('convertFileSrc builds localhost URLs of the protocol', ['linux', 'macos'], () => {
    same(V.convertFileSrc('/a b/c#d.png'), 'asset://localhost/%2Fa%20b%2Fc%23d.png', 'asset');
    same(V.convertFileSrc('x', 'ipc'), 'ipc://localhost/x', 'ipc');
  });

  test('transformCallback draws 32-bit ids; once-callbacks remove themselves', ['linux'], () => {
    let got = [];
    const once = V.transformCallback((d) => got.push(d), true);
    const many = V.transformCallback((d) => got.push(d));
    for (const id of [once, many]) check(Number.isInteger(id) && id >= 0 && id <= 0xffffffff, 'id ' + id);
    V.runCallback(once, 1);
    V.runCallback(many, 2);
    V.runCallback(many, 3);
    check(!V.callbacks.has(once) && V.callbacks.has(many), 'registry');
    V.unregisterCallback(many);
    check(!V.callbacks.has(many), 'unregistered');
    same(got, [1, 2, 3], 'data');
    const none = V.transformCallback(undefined, true);
    V.runCallback(none, 4);
    check(!V.callbacks.has(none), 'a callback without a function');
  });

  test('an id still in use is never handed out twice', ['linux'], () => {
    const draws = [7, 7, 8];
    window.crypto.getRandomValues = (array) => {
      array[0] = draws.shift();
      return array;
    };
    try {
      const first = V.transformCallback(() => {});
      const second = V.transformCallback(() => {});
      same([first, second], [7, 8], 'ids');
      V.unregisterCallback(first);
      V.unregisterCallback(second);
    } finally {
      delete window.crypto.getRandomValues;
    }
    check(typeof window.crypto.getRandomValues === 'function' && V.transformCallback(null, true) !== 7, 'restored');
  });

  test('runCallback of an unknown id warns and drops the data', ['linux'], async () => {
    const seen = await consoleOf(() => V.runCallback(4242, 'late'));
    same(seen.length, 1, 'messages');
    check(seen[0][0] === 'warn' && seen[0][1].startsWith('[VEYRA]') && seen[0][1].includes('4242') &&
      seen[0][1].includes('reloaded'), 'warning: ' + seen[0]);
  });

  // --------------------------------------------------------- scheme transport

  test('a JSON call is a POST to ipc://localhost with the call headers', ['macos'], async () => {
    const before = V.callbacks.size;
    const e = await echo({ a: 1, s: 'x' });
    same([e.transport, e.method, e.url, e.cmd, e.contentType, e.keyMatches, e.origin],
      ['scheme', 'POST', 'ipc://localhost/plugin%3Atest%7Cecho', 'plugin:test|echo', 'application/json', true,
        location.origin], 'request');
    check(/^\d+$/.test(e.callback) && /^\d+$/.test(e.error) && e.callback !== e.error, 'ids');
    same(e.body, { a: 1, s: 'x' }, 'body');
    same(V.callbacks.size, before, 'both callbacks dropped after success');
  });

  test('on Linux a small JSON call is posted while the scheme works, the key last', ['linux'], async () => {
    const before = V.callbacks.size;
    const e = await echo({ a: 1, s: 'x' });
    same([e.transport, e.cmd, e.options, e.body, e.keyMatches, e.frameUrl],
      ['message', 'plugin:test|echo', { customProtocolIpcBlocked: false }, { a: 1, s: 'x' }, true, location.href],
      'call');
    same(V.callbacks.size, before, 'both callbacks dropped after success');
  });

  test('bytes, headers, large or deep payloads and unpaired surrogates stay on the scheme', ['linux'], async () => {
    const nest = (depth, inner) => (depth === 0 ? inner : [nest(depth - 1, inner)]);
    const rows = [
      ['bytes', new Uint8Array([1]), undefined, 'scheme'],
      ['headers', {}, { headers: { 'X-Test': '1' } }, 'scheme'],
      ['8192 characters', 'x'.repeat(8190), undefined, 'message'],
      ['8193 characters', 'x'.repeat(8191), undefined, 'scheme'],
      ['127 levels', nest(127, 1), undefined, 'message'],
      ['127 levels, long', nest(126, ['y'.repeat(300)]), undefined, 'message'],
      ['128 levels', nest(128, 1), undefined, 'scheme'],
      ['brackets in a string', { s: '[{'.repeat(200) }, undefined, 'message'],
      ['an unpaired surrogate', { s: 'a\ud800b' }, undefined, 'scheme'],
      ['a surrogate pair', { s: 'a\ud83d\ude00b' }, undefined, 'message'],
    ];
    for (const [name, payload, options, transport] of rows) {
      const e = await echo(payload, options);
      same(e.transport, transport, name);
    }
    same((await V.invoke('plugin:__VEYRA_CHANNEL__|fetch', {})).transport, 'scheme', 'the channel fetch');
    let refused = null;
    await V.invoke('plugin:test|echo\ud800').catch((e) => {
      refused = e instanceof URIError;
    });
    same(refused, true, 'a command with an unpaired surrogate is refused as the scheme refuses it');
  });

  test('JSON.stringify replaced by the page never sees a posted call\'s key', ['linux'], async () => {
    const unhook = hookStringify();
    try {
      const e = await echo({ posted: true });
      same([e.transport, e.keyMatches, e.body], ['message', true, { posted: true }], 'call');
    } finally {
      unhook();
    }
    check(hooked.length > 0, 'the hook ran');
  });

  test('the default payload is an empty object', ['linux'], async () => {
    same((await V.invoke('plugin:test|echo')).body, {}, 'body');
  });

  test('a Map becomes an object, Uint8Array and ArrayBuffer number arrays, the serialize key is called',
    ['linux'], async () => {
      class Custom {
        __VEYRA_TO_IPC_KEY__() {
          return { custom: true };
        }
      }
      const e = await echo({
        m: new Map([['a', 1], ['b', [2]]]),
        u: new Uint8Array([1, 2, 3]),
        b: new Uint8Array([4, 5]).buffer,
        c: new Custom(),
        o: { __VEYRA_TO_IPC_KEY__: () => 'own' },
      });
      same([e.transport, e.body], ['message', { m: { a: 1, b: [2] }, u: [1, 2, 3], b: [4, 5], c: { custom: true },
        o: 'own' }], 'body');
    });

  test('typed arrays, DataView and ArrayBuffer are sent as raw bytes', ['linux'], async () => {
    const rows = [
      [new Uint8Array([0, 255, 7]), [0, 255, 7]],
      [new Uint8Array([1, 2]).buffer, [1, 2]],
      [new Int16Array([1, -1]), [1, 0, 255, 255]],
      [new DataView(new Uint8Array([5, 6, 7]).buffer, 1), [6, 7]],
    ];
    for (const [payload, expected] of rows) {
      const e = await echo(payload);
      same([e.contentType, e.body], ['application/octet-stream', expected], payload.constructor.name);
    }
  });

  test('a plain array of integers 0 to 255 is sent as those bytes', ['linux'], async () => {
    for (const payload of [[0, 1, 255], [7], [], [-0]]) {
      const e = await echo(payload);
      same([e.contentType, e.body], ['application/octet-stream', payload.map((n) => n + 0)], JSON.stringify(payload));
    }
  });

  test('any other plain array is sent as JSON', ['linux'], async () => {
    const rows = [[[256]], [[-1]], [[1.5]], [['1']], [[1, [2]]], [[1, , 2], [1, null, 2]], [[null]], [[true]],
      [[1, 2, NaN], [1, 2, null]]];
    for (const [payload, expected = payload] of rows) {
      const e = await echo(payload);
      same([e.transport, e.body], ['message', expected], JSON.stringify(payload));
    }
  });

  test('options.headers reach the host but never replace the call headers', ['linux'], async () => {
    const e = await echo({}, {
      headers: { 'X-Test': 'yes', 'Veyra-Invoke-Key': 'forged', 'Veyra-Callback': '1', 'Content-Type': 'text/plain' },
    });
    same([e.xTest, e.keyMatches, e.contentType], ['yes', true, 'application/json'], 'headers');
    check(e.callback !== '1', 'callback header');
  });

  test('an error answer rejects with its value and drops both callbacks', ['linux'], async () => {
    const before = V.callbacks.size;
    let rejected = null;
    await V.invoke('plugin:test|reject').then(() => {
      rejected = 'resolved';
    }, (e) => {
      rejected = e;
    });
    same(rejected, 'refused', 'rejection');
    same(V.callbacks.size, before, 'callbacks');
  });

  test('the answer is read by its content type before the first comma', ['macos'], async () => {
    same(await V.invoke('plugin:test|json-list'), { listed: true }, 'json, text');
    same(await V.invoke('plugin:test|text'), 'hello, page', 'text');
    const b = await V.invoke('plugin:test|bytes');
    check(b instanceof ArrayBuffer, 'bytes are an ArrayBuffer');
    same(bytes(b), [9, 0, 255], 'bytes');
  });

  test('a replaced fetch, Headers and Object.prototype hooks never see a call', ['linux'], async () => {
    const saved = { fetch: window.fetch, set: Headers.prototype.set, append: Headers.prototype.append };
    const members = ['body', 'cache', 'credentials', 'headers', 'integrity', 'keepalive', 'method', 'mode',
      'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', 'priority', 'duplex'];
    let fetched = 0;
    window.fetch = (...args) => {
      fetched += 1;
      return saved.fetch.apply(window, args);
    };
    Headers.prototype.set = function (...args) {
      hooked.push(args.join('='));
      return saved.set.apply(this, args);
    };
    Headers.prototype.append = function (...args) {
      hooked.push(args.join('='));
      return saved.append.apply(this, args);
    };
    for (const m of members) {
      Object.defineProperty(Object.prototype, m, {
        configurable: true,
        get() {
          for (const k of Object.keys(this)) {
            const v = this[k];
            hooked.push(k + '=' + (v instanceof Headers ? JSON.stringify([...v]) : String(v)));
          }
          return undefined;
        },
      });
    }
    try {
      const e = await echo(new Uint8Array([4, 2]));
      same([e.transport, e.keyMatches, e.body], ['scheme', true, [4, 2]], 'call');
    } finally {
      window.fetch = saved.fetch;
      Headers.prototype.set = saved.set;
      Headers.prototype.append = saved.append;
      for (const m of members) delete Object.prototype[m];
    }
    same(fetched, 0, 'calls through the page fetch');
  });

  // The IPC script once more, loaded against a stand-in window whose pattern
  // the case chooses (the page's own pattern is always "brownfield").
  function loadIpc(pattern, isolationOrigin) {
    let text = window.__ipcScriptText;
    if (isolationOrigin) text = text.replace(`JSON.parse('""')`, `JSON.parse('"${isolationOrigin}"')`);
    const posted = [];
    const listeners = [];
    const internals = { __VEYRA_PATTERN__: { pattern }, postMessage: (m) => posted.push(m) };
    new Function('window', text)({
      __VEYRA_INTERNALS__: internals,
      addEventListener: (type, fn) => listeners.push([type, fn]),
    });
    const deliver = (data) => listeners.filter(([type]) => type === 'message').forEach(([, fn]) => fn({ data }));
    return { ipc: internals.ipc, posted, deliver, listening: listeners.length > 0 };
  }

  const firstTwo = (entries) => entries.map((e) => e.slice(0, 2));

  test('the IPC script reports unknown and error patterns and passes brownfield calls on', ['linux'], async () => {
    const call = { cmd: 'c', callback: 1, error: 2, payload: {} };
    let p = loadIpc('error');
    same(firstTwo(await consoleOf(() => p.ipc(call))), [['error',
      'Veyra IPC found a Veyra Pattern, but it was an error. Check for other log messages to find the cause.']],
    'error');
    p = loadIpc('something else');
    same(firstTwo(await consoleOf(() => p.ipc(call))),
      [['error', 'Veyra IPC did not find a Veyra Pattern that it understood.']], 'unknown');
    same(p.posted.length, 0, 'nothing sent');
    p = loadIpc('brownfield');
    same(await consoleOf(() => p.ipc(call)), [], 'brownfield console');
    check(p.posted.length === 1 && p.posted[0] === call && !p.listening, 'brownfield');
  });

  test('the isolation machinery queues, sends through its frame and passes isolation messages on', ['linux'],
    async () => {
      const p = loadIpc('isolation');
      const invalid = 'Veyra "Isolation" Pattern found an invalid isolation message payload';
      same(firstTwo(await consoleOf(() => p.ipc({ cmd: 'c' }))), [['error', invalid]], 'no callback ids');
      same(firstTwo(await consoleOf(() => p.ipc({ callback: 1, error: 2, payload: { nonce: 'n' } }))),
        [['error', invalid]], 'an isolation message is no payload');
      const call = {
        cmd: 'c', callback: 1, error: 2,
        payload: { list: [1, { s: { __VEYRA_TO_IPC_KEY__: () => 'inner' } }], s: { __VEYRA_TO_IPC_KEY__: () => 'x' } },
      };
      same(await consoleOf(() => p.ipc(call)), [], 'queued until ready');
      same(firstTwo(await consoleOf(() => p.deliver('__VEYRA_ISOLATION_READY__'))),
        [['error', 'Veyra "Isolation" Pattern could not find the Isolation iframe window']], 'no frame');
      const frame = document.createElement('iframe');
      frame.id = '__veyra_isolation__';
      document.body.appendChild(frame);
      try {
        const received = new Promise((resolve) => frame.contentWindow.addEventListener('message', (e) => resolve(e.data)));
        same(await consoleOf(() => p.ipc(call)), [], 'sent');
        same(await received, { cmd: 'c', callback: 1, error: 2, payload: { list: [1, { s: 'inner' }], s: 'x' } },
          'converted');
        const wrong = loadIpc('isolation', 'https://isolation.invalid');
        wrong.deliver('__VEYRA_ISOLATION_READY__');
        same(firstTwo(await consoleOf(() => wrong.ipc(call))), [
          ['error', 'Veyra IPC found an isolation iframe, but it had the wrong origin'],
          ['error', 'Veyra "Isolation" Pattern could not find the Isolation iframe window']], 'wrong origin');
      } finally {
        frame.remove();
      }
      const message = { payload: { contentType: 'application/json', nonce: 'n', payload: [1] } };
      p.deliver(message);
      p.deliver({ payload: { nonce: 'n', other: 1 } });
      p.deliver({ payload: {} });
      check(p.posted.length === 1 && p.posted[0] === message, 'only isolation messages are passed on');
    });

  // ------------------------------------------------------------- drag regions

  function fixture(html) {
    const root = document.createElement('div');
    root.innerHTML = html;
    document.body.appendChild(root);
    return root;
  }

  // Dispatches a mouse event on the element `#t` of a fixture and returns
  // whether the default was prevented and which window commands reached the host.
  async function mouse(root, type, init, target) {
    const t = target || root.querySelector('#t');
    const event = new MouseEvent(type, {
      bubbles: true, composed: true, cancelable: true, button: 0, detail: 1, clientX: 5, clientY: 6, ...init,
    });
    t.dispatchEvent(event);
    const calls = (await hostSeen()).map((c) => c.cmd).filter((c) => c.startsWith('plugin:window|'));
    return [event.defaultPrevented, calls];
  }

  const DRAG = [true, ['plugin:window|start_dragging']];
  const MAXIMIZE = [true, ['plugin:window|internal_toggle_maximize']];
  const NOTHING = [false, []];
  const A = 'data-veyra-drag-region';

  test('drag regions decide by the walk from the target outward (Linux)', ['linux'], async () => {
    const rows = [
      ['a press on a marked element drags', `<div ${A} id=t>x</div>`, {}, DRAG],
      ['the value "true" is the same as empty', `<div ${A}="true" id=t>x</div>`, {}, DRAG],
      ['a child of a plainly marked element does not drag', `<div ${A}><span id=t>x</span></div>`, {}, NOTHING],
      ['a button inside a deep region does not drag', `<div ${A}="deep"><button id=t>b</button></div>`, {},
        NOTHING],
      ['a button that carries the attribute itself drags',
        `<div ${A}="deep"><button ${A} id=t>b</button></div>`, {}, DRAG],
      ['text deep inside a deep region drags', `<div ${A}="deep"><p><span id=t>x</span></p></div>`, {}, DRAG],
      ['"false" inside a deep region stops the walk',
        `<div ${A}="deep"><div ${A}="false"><span id=t>x</span></div></div>`, {}, NOTHING],
      ['another value goes on outward', `<div ${A}="deep"><span ${A}="maybe" id=t>x</span></div>`, {}, DRAG],
      ['an editable element is clickable', `<div ${A}="deep"><div contenteditable id=t>x</div></div>`, {},
        NOTHING],
      ['contenteditable "false" is not clickable',
        `<div ${A}="deep"><div contenteditable="false" id=t>x</div></div>`, {}, DRAG],
      ['a tabindex is clickable', `<div ${A}="deep"><div tabindex="0" id=t>x</div></div>`, {}, NOTHING],
      ['tabindex -1 is not clickable', `<div ${A}="deep"><div tabindex="-1" id=t>x</div></div>`, {}, DRAG],
      ['an interactive role is clickable', `<div ${A}="deep"><div role="tab" id=t>x</div></div>`, {}, NOTHING],
      ['another role is not', `<div ${A}="deep"><div role="presentation" id=t>x</div></div>`, {}, DRAG],
      ['a link inside a deep region does not drag', `<div ${A}="deep"><a href="#" id=t>l</a></div>`, {},
        NOTHING],
      ['a label inside a deep region does not drag', `<div ${A}="deep"><label id=t>l</label></div>`, {},
        NOTHING],
      ['SVG elements are passed over', `<div ${A}="deep"><svg><rect id=t width=5 height=5 /></svg></div>`, {},
        DRAG],
      ['an unmarked page does not drag', '<span id=t>x</span>', {}, NOTHING],
      ['the right button does not drag', `<div ${A} id=t>x</div>`, { button: 2 }, NOTHING],
      ['a double press maximizes on the press', `<div ${A} id=t>x</div>`, { detail: 2 }, MAXIMIZE],
      ['a triple press does nothing', `<div ${A} id=t>x</div>`, { detail: 3 }, NOTHING],
    ];
    for (const [name, html, init, expected] of rows) {
      const root = fixture(html);
      try {
        same(await mouse(root, 'mousedown', init), expected, name);
      } finally {
        root.remove();
      }
    }
    const root = fixture(`<div ${A} id=t>x</div>`);
    same(await mouse(root, 'mouseup', { detail: 2 }), NOTHING, 'a release does nothing on Linux');
    root.remove();
  });

  test('drag regions see through open shadow roots', ['linux'], async () => {
    const root = fixture(`<div ${A}="deep" id=host></div>`);
    const shadow = root.querySelector('#host').attachShadow({ mode: 'open' });
    shadow.innerHTML = '<p><span>inner</span><button>b</button></p>';
    same(await mouse(root, 'mousedown', {}, shadow.querySelector('span')), DRAG, 'text in a shadow root');
    same(await mouse(root, 'mousedown', {}, shadow.querySelector('button')), NOTHING, 'a button in a shadow root');
    root.remove();
  });

  test('on macOS a double click maximizes on release at the same place', ['macos'], async () => {
    const root = fixture(`<div ${A} id=t>x</div>`);
    try {
      same(await mouse(root, 'mousedown', {}), DRAG, 'a single press drags');
      same(await mouse(root, 'mousedown', { detail: 2 }), NOTHING, 'the second press only records');
      same(await mouse(root, 'mouseup', { detail: 2 }), [false, ['plugin:window|internal_toggle_maximize']],
        'the release at the same place');
      same(await mouse(root, 'mousedown', { detail: 2, clientX: 10 }), NOTHING, 'another second press');
      same(await mouse(root, 'mouseup', { detail: 2, clientX: 30 }), NOTHING, 'a release elsewhere');
    } finally {
      root.remove();
    }
  });

  // --------------------------------------------------------------------- zoom

  async function zoomCalls() {
    return (await hostSeen()).filter((c) => c.cmd === 'plugin:webview|set_webview_zoom')
      .map((c) => Number(c.body.value.toFixed(6)));
  }

  function key(k, init) {
    const event = new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
  }

  function wheel(deltaY, init) {
    const event = new WheelEvent('mousewheel', { deltaY, bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  }

  test('zoom keys with Control and the wheel with Control set the zoom (Linux)', ['linux'], async () => {
    const ctrl = { ctrlKey: true };
    await hostSeen();
    key('=', ctrl);
    key('+', ctrl);
    key('-', ctrl);
    key('0', ctrl);
    key('a', ctrl);
    key('=');
    key('=', { metaKey: true });
    same(await zoomCalls(), [1.2, 1.4, 1.2, 1], 'keys');
    same([wheel(-100, ctrl), wheel(100, ctrl), wheel(-100)], [true, true, false], 'wheel prevented');
    same(await zoomCalls(), [1.2, 1], 'wheel');
    for (let i = 0; i < 50; ++i) key('=', ctrl);
    const up = await zoomCalls();
    same([up.length, Math.max(...up), up[up.length - 1]], [50, 10, 10], 'bounded above');
    for (let i = 0; i < 60; ++i) key('-', ctrl);
    const down = await zoomCalls();
    same([Math.min(...down), down[down.length - 1]], [0.2, 0.2], 'bounded below');
    key('0', ctrl);
    same(await zoomCalls(), [1], 'reset');
  });

  test('zoom keys use Command on macOS', ['macos'], async () => {
    await hostSeen();
    key('=', { metaKey: true });
    key('=', { ctrlKey: true });
    key('0', { metaKey: true });
    same(await zoomCalls(), [1.2, 1], 'keys');
  });

  test('with Object.prototype frozen the bridge still answers', ['macos'], async () => {
    check(Object.isFrozen(Object.prototype), 'frozen');
    same((await echo([1, 2])).body, [1, 2], 'bytes');
  });

  // -------------------------------------------------------------------- queue

  test('calls made before ipc exists go out in call order once it does', ['queue'], async () => {
    check(!('ipc' in V), 'no ipc yet');
    const order = [];
    const calls = [1, 2, 3].map((n) => echo({ n }).then((e) => order.push(e.body.n)));
    let late;
    setTimeout(() => {
      window.__installIpc();
      // ipc now exists but earlier calls still wait: this one goes after them.
      late = echo({ n: 4 }).then((e) => order.push(e.body.n));
    }, 10);
    await Promise.all(calls);
    await late;
    const seen = await hostSeen();
    same(seen.map((c) => c.body.n), [1, 2, 3, 4], 'order at the host');
    same(order.length, 4, 'all settled');
    same((await echo({ n: 5 })).body, { n: 5 }, 'later calls go at once');
  });

  // ------------------------------------------- fallback to the message transport

  test('a failed scheme request warns and is sent again over messages', ['linux'], async () => {
    let e;
    const seen = await consoleOf(async () => {
      e = await V.invoke('plugin:test|fail', new Uint8Array([1, 2]));
    });
    same(seen.map((s) => s.slice(0, 2)),
      [['warn', 'IPC custom protocol failed, Veyra will now use the postMessage interface instead']], 'console');
    same([e.transport, e.cmd, e.body, e.options.customProtocolIpcBlocked], ['message', 'plugin:test|fail',
      [1, 2], true], 'resent');
  });

  test('later calls use messages and carry customProtocolIpcBlocked', ['linux'], async () => {
    const e = await echo({ a: 1 }, { headers: { 'X-Test': 'yes' } });
    same([e.transport, e.keyMatches, e.frameUrl], ['message', true, location.href], 'call');
    same(e.options, { headers: { 'X-Test': 'yes' }, customProtocolIpcBlocked: true }, 'options');
    same(e.body, { a: 1 }, 'payload');
    same((await V.invoke('plugin:webview|print')).transport, 'message', 'plain call');
  });

  test('over messages bytes are number arrays and arrays stay arrays', ['linux'], async () => {
    const rows = [
      [new Uint8Array([1, 2]), [1, 2]],
      [new Uint8Array([3]).buffer, [3]],
      [[1, 2, 300], [1, 2, 300]],
      [{ m: new Map([['k', 'v']]) }, { m: { k: 'v' } }],
    ];
    for (const [payload, expected] of rows) same((await echo(payload)).body, expected, String(payload));
  });

  test('an error over messages rejects', ['linux'], async () => {
    let rejected = null;
    await V.invoke('plugin:test|reject').catch((e) => {
      rejected = e;
    });
    same(rejected, 'refused', 'rejection');
  });

  test('hooks on JSON.stringify and prototypes never see the key over messages', ['linux'], async () => {
    const unhook = hookStringify();
    String.prototype.toJSON = function () {
      hooked.push(String(this));
      return String(this);
    };
    Object.defineProperty(Object.prototype, 'toJSON', {
      configurable: true,
      writable: true,
      value() {
        hooked.push(Object.keys(this).join());
        return this;
      },
    });
    try {
      const e = await echo({ s: 'text' });
      check(e.keyMatches && e.body.s === 'text', 'call');
    } finally {
      unhook();
      delete String.prototype.toJSON;
      delete Object.prototype.toJSON;
    }
    check(hooked.length > 0, 'the hooks ran');
  });

  // ------------------------------------------------------------------- report

  // Every text reachable from the bridge's globals: values and function sources.
  function dump() {
    const texts = [];
    const visited = new Set();
    function walk(value) {
      if (value === null || (typeof value !== 'object' && typeof value !== 'function')) {
        texts.push(String(value));
        return;
      }
      if (visited.has(value)) return;
      visited.add(value);
      if (typeof value === 'function') texts.push(Function.prototype.toString.call(value));
      if (value instanceof Map) {
        for (const [k, v] of value) {
          walk(k);
          walk(v);
        }
      }
      for (const name of Reflect.ownKeys(value)) {
        const d = Object.getOwnPropertyDescriptor(value, name);
        texts.push(String(name));
        if ('value' in d) walk(d.value);
        if (d.get) walk(d.get);
        if (d.set) walk(d.set);
      }
    }
    walk(V);
    walk(window.ipc);
    walk(window.__installIpc);
    texts.push(...hooked);
    return texts.join('\n');
  }

  async function run() {
    const results = [];
    for (const c of cases) {
      if (!c.pages.includes(PAGE)) continue;
      let timer;
      try {
        await Promise.race([c.fn(), new Promise((_, reject) => {
          timer = setTimeout(() => reject(new Error('timed out')), 15000);
        })]);
        results.push({ name: c.name, ok: true });
      } catch (e) {
        results.push({ name: c.name, ok: false, detail: String(e && e.stack ? e.message + '\n' + e.stack : e) });
      } finally {
        clearTimeout(timer);
      }
    }
    window.ipc.postMessage('report:' + JSON.stringify({ results, dump: dump() }));
  }

  window.addEventListener('load', run);
})();
