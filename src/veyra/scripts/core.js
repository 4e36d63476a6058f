// `convertFileSrc`, the callback registry and `invoke`.
(function () {
  const internals = window.__VEYRA_INTERNALS__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;

  function define(name, value) {
    Object.defineProperty(internals, name, { value });
  }

  define('convertFileSrc', function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeURIComponent(filePath);
    return osName === 'windows' || osName === 'android'
      ? `${protocolScheme}://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  });

  const callbacks = new Map();

  function drawId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  define('transformCallback', function transformCallback(callback, once = false) {
    // A pending call keeps its id: draw again in the rare case of a clash.
    let id = drawId();
    while (callbacks.has(id)) id = drawId();
    callbacks.set(id, (data) => {
      if (once) callbacks.delete(id);
      if (callback) callback(data);
    });
    return id;
  });

  define('unregisterCallback', function unregisterCallback(id) {
    callbacks.delete(id);
  });

  define('runCallback', function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        `[VEYRA] Couldn't find callback id ${id}. This can happen when the page was reloaded ` +
          'while the host was still running an asynchronous operation.');
    }
  });

  define('callbacks', callbacks);

  // Calls made before `ipc` exists wait here and go out in order once it does.
  const queued = [];
  let polling = false;

  function flushWhenReady() {
    if (polling) return;
    polling = true;
    const timer = setInterval(() => {
      if (!internals.ipc) return;
      clearInterval(timer);
      for (const message of queued.splice(0)) internals.ipc(message);
    }, 50);
  }

  define('invoke', function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = internals.transformCallback((data) => {
        resolve(data);
        internals.unregisterCallback(error);
      }, true);
      const error = internals.transformCallback((data) => {
        reject(data);
        internals.unregisterCallback(callback);
      }, true);
      const message = { cmd, callback, error, payload, options };
      if (internals.ipc && queued.length === 0) {
        internals.ipc(message);
      } else {
        queued.push(message);
        flushWhenReady();
      }
    });
  });
})();
