// `__VEYRA_INTERNALS__.ipc`: hands a call message to the transport its
// pattern asks for. Under "isolation" the message first goes through the
// isolation frame, which answers with an isolation message.
(function () {
  const internals = window.__VEYRA_INTERNALS__;
  const pattern = internals.__VEYRA_PATTERN__.pattern;
  const isolationOrigin = __TEMPLATE_isolation_origin__;
  const serializeKey = '__VEYRA_TO_IPC_KEY__';
  const isolationKeys = ['contentType', 'nonce', 'payload'];

  let isolationReady = false;
  const pending = [];

  function isObject(value) {
    return value !== null && typeof value === 'object';
  }

  // What the isolation frame sends back: a payload made of only its own keys.
  function isIsolationMessage(data) {
    if (!isObject(data) || !isObject(data.payload)) return false;
    const keys = Object.keys(data.payload);
    return keys.length > 0 && keys.every((key) => isolationKeys.includes(key));
  }

  function isIsolationPayload(data) {
    return isObject(data) && 'callback' in data && 'error' in data && !isIsolationMessage(data);
  }

  function toIsolationData(value) {
    if (Array.isArray(value)) return value.map(toIsolationData);
    if (!isObject(value)) return value;
    if (serializeKey in value) return value[serializeKey]();
    if (Object.getPrototypeOf(value) === Object.prototype) {
      const out = {};
      for (const [key, member] of Object.entries(value)) out[key] = toIsolationData(member);
      return out;
    }
    return value;
  }

  function isolationWindow() {
    const frame = document.querySelector('iframe#__veyra_isolation__');
    if (frame && !frame.src.startsWith(isolationOrigin)) {
      console.error('Veyra IPC found an isolation iframe, but it had the wrong origin');
      return null;
    }
    return frame ? frame.contentWindow : null;
  }

  function sendToIsolation(message) {
    const target = isolationWindow();
    if (!target) {
      console.error('Veyra "Isolation" Pattern could not find the Isolation iframe window');
      return;
    }
    target.postMessage(toIsolationData(message), '*');
  }

  if (pattern === 'isolation') {
    window.addEventListener('message', (event) => {
      if (event.data === '__VEYRA_ISOLATION_READY__') {
        isolationReady = true;
        for (const message of pending.splice(0)) sendToIsolation(message);
      } else if (isIsolationMessage(event.data)) {
        internals.postMessage(event.data);
      }
    });
  }

  function ipc(message) {
    switch (pattern) {
      case 'brownfield':
        internals.postMessage(message);
        return;
      case 'isolation':
        if (!isIsolationPayload(message)) {
          console.error('Veyra "Isolation" Pattern found an invalid isolation message payload', message);
        } else if (isolationReady) {
          sendToIsolation(message);
        } else {
          pending.push(message);
        }
        return;
      case 'error':
        console.error(
          'Veyra IPC found a Veyra Pattern, but it was an error. Check for other log messages to find the cause.');
        return;
      default:
        console.error('Veyra IPC did not find a Veyra Pattern that it understood.');
    }
  }

  Object.defineProperty(internals, 'ipc', { value: Object.freeze(ipc) });
})();
