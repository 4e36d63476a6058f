(function () {
  const listeners = (window['__RAW_object__'] || {})[__RAW_event__]
  if (listeners) {
    window.__VEYRA_INTERNALS__.unregisterCallback(listeners[__RAW_id__].handlerId)
  }
})()
