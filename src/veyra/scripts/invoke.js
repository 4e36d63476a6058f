// `__VEYRA_INTERNALS__.postMessage`: sends one call to the host, over the
// "ipc" scheme while that works and over posted messages after it failed once.
//
// The invoke key stays in this scope. It is written only into the request
// headers and the posted text, through built-ins taken before any page
// script runs, so that nothing a page can reach or replace ever sees it.
// The engine itself must not hand it to page code either: the headers go to
// `fetch` as a record with no prototype and only own string members, which
// the engine reads without looking anything up (a `Headers` object, or any
// list, would be iterated through iterators the page can replace).
(function () {
  const __VEYRA_INVOKE_KEY__ = __TEMPLATE_invoke_key__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;

  const internals = window.__VEYRA_INTERNALS__;
  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const testPattern = RegExp.prototype.test;
  const messageHandler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  const postToHandler = messageHandler ? messageHandler.postMessage : undefined;
  const fetch = window.fetch;
  const Headers = window.Headers;
  const forEachHeader = Headers.prototype.forEach;
  const toText = String;
  const sliceText = String.prototype.slice;
  const createObject = Object.create;
  const encode = encodeURIComponent;
  const keyMember = ',"__VEYRA_INVOKE_KEY__":' + JSON.stringify(__VEYRA_INVOKE_KEY__) + '}';

  const canUseCustomProtocol = osName !== 'android';
  let customProtocolIpcFailed = false;

  // WebKitGTK answers a posted message sooner than a scheme request, so on
  // Linux a small JSON call is posted while the scheme still works; the host
  // answers it as the scheme would. Bytes, calls with headers and the channel
  // fetch stay on the scheme, and so does any call that the host's reader
  // would refuse once inside a message, because the scheme answers that
  // refusal and a message would be left unanswered: payloads nested too deep
  // once inside the message, and text with unpaired surrogates.
  const postSmallCalls = osName === 'linux' && postToHandler !== undefined;
  const kMaxPostedPayload = 8192;
  const kMaxPostedDepth = 127;
  const unpairedSurrogate = /\\ud[89a-f]/;
  const blockedFalse = ',"options":{"customProtocolIpcBlocked":false},"payload":';

  function nestedWithin(text, limit) {
    // JSON nested deeper than `limit` is at least twice as long.
    if (text.length <= 2 * limit) return true;
    let depth = 0;
    let inString = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (inString) {
        if (c === 92) ++i;
        else if (c === 34) inString = false;
      } else if (c === 34) {
        inString = true;
      } else if (c === 91 || c === 123) {
        if (++depth > limit) return false;
      } else if (c === 93 || c === 125) {
        --depth;
      }
    }
    return true;
  }

  // Posts `message`, whose payload became `body`, if it is a small JSON call.
  function postIfSmall(message, body) {
    const { cmd, callback, error, options } = message;
    if (typeof cmd !== 'string' || cmd === fetchChannelDataCommand || (options && options.headers) ||
        (callback >>> 0) !== callback || (error >>> 0) !== error) {
      return false;
    }
    const { contentType, data } = body;
    if (contentType !== 'application/json' || typeof data !== 'string' || data.length > kMaxPostedPayload) return false;
    const command = stringify(cmd);
    if (apply(testPattern, unpairedSurrogate, [data]) || apply(testPattern, unpairedSurrogate, [command]) ||
        !nestedWithin(data, kMaxPostedDepth)) {
      return false;
    }
    apply(postToHandler, messageHandler, [
      '{"cmd":' + command + ',"callback":' + callback + ',"error":' + error + blockedFalse + data + keyMember]);
    return true;
  }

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

  // The headers the bridge sets itself, by the lower-case names `Headers` reports.
  const ownHeaders = createObject(null);
  ownHeaders['content-type'] = true;
  ownHeaders['veyra-callback'] = true;
  ownHeaders['veyra-error'] = true;
  ownHeaders['veyra-invoke-key'] = true;

  function sendOverScheme(message, request) {
    const { cmd, callback, error, options } = message;
    const { contentType, data } = request;
    const headers = createObject(null);
    if (options && options.headers) {
      // The caller's headers, read before the key is near them; names come
      // back in lower case, so the bridge's own replace them below.
      apply(forEachHeader, new Headers(options.headers), [(value, name) => {
        if (!ownHeaders[name]) headers[name] = value;
      }]);
    }
    headers['Content-Type'] = contentType;
    headers['Veyra-Callback'] = toText(callback);
    headers['Veyra-Error'] = toText(error);
    headers['Veyra-Invoke-Key'] = __VEYRA_INVOKE_KEY__;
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
          // A message the channel refuses (one over the host's limit) settles the call.
          try {
            postMessage(message);
          } catch (refusal) {
            internals.runCallback(error, toText(refusal));
          }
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
    // The key goes last, into the text itself, and the text straight to the
    // engine's handler: `window.ipc` is absent in frames, where a page could
    // put its own in its place.
    if (postToHandler === undefined) throw new TypeError('IPC messages are not available in this frame');
    apply(postToHandler, messageHandler, [apply(sliceText, data, [0, -1]) + keyMember]);
  }

  function postMessage(message) {
    if (!customProtocolIpcFailed && (canUseCustomProtocol || message.cmd === fetchChannelDataCommand)) {
      const body = processIpcMessage(message.payload);
      if (!postSmallCalls || !postIfSmall(message, body)) sendOverScheme(message, body);
    } else {
      sendOverMessage(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: postMessage });
})();
