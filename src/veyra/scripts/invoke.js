// `__VEYRA_INTERNALS__.postMessage`: sends one call to the host, over the
// "ipc" scheme while that works and over posted messages after it failed once.
//
// The invoke key stays in this scope. It is written only into the request
// headers and the posted text, through built-ins taken before any page
// script runs, so that nothing a page can reach or replace ever sees it.
(function () {
  const __VEYRA_INVOKE_KEY__ = __TEMPLATE_invoke_key__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;

  const internals = window.__VEYRA_INTERNALS__;
  const apply = Reflect.apply;
  const fetch = window.fetch;
  const Headers = window.Headers;
  const setHeader = Headers.prototype.set;
  const createObject = Object.create;
  const encode = encodeURIComponent;
  const keyMember = ',"__VEYRA_INVOKE_KEY__":' + JSON.stringify(__VEYRA_INVOKE_KEY__) + '}';

  const canUseCustomProtocol = osName !== 'android';
  let customProtocolIpcFailed = false;

  function ipcUrl(cmd) {
    return osName === 'windows' || osName === 'android'
      ? internals.convertFileSrc(cmd, 'ipc')
      : 'ipc://localhost/' + encode(cmd);
  }

  function readBody(response) {
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const headers = new Headers(options && options.headers ? options.headers : undefined);
    apply(setHeader, headers, ['Content-Type', contentType]);
    apply(setHeader, headers, ['Veyra-Callback', String(callback)]);
    apply(setHeader, headers, ['Veyra-Error', String(error)]);
    apply(setHeader, headers, ['Veyra-Invoke-Key', __VEYRA_INVOKE_KEY__]);
    const init = createObject(null);
    init.method = 'POST';
    init.body = data;
    init.headers = headers;
    apply(fetch, window, [ipcUrl(cmd), init])
      .then((response) => {
        const target = response.headers.get('Veyra-Response') === 'ok' ? callback : error;
        return readBody(response).then((body) => [target, body]);
      })
      .then(
        ([target, body]) => internals.runCallback(target, body),
        (reason) => {
          console.warn('IPC custom protocol failed, Veyra will now use the postMessage interface instead', reason);
          customProtocolIpcFailed = true;
          postMessage(message);
        });
  }

  function sendOverMessage(message) {
    const { cmd, callback, error, payload, options } = message;
    const { data } = processIpcMessage({
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: customProtocolIpcFailed },
      payload,
    });
    // The key goes last, into the text itself.
    window.ipc.postMessage(data.slice(0, -1) + keyMember);
  }

  function postMessage(message) {
    if (!customProtocolIpcFailed && (canUseCustomProtocol || message.cmd === fetchChannelDataCommand)) {
      sendOverScheme(message);
    } else {
      sendOverMessage(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: postMessage });
})();
