Object.defineProperty(window, '__RAW_function__', {
  value: function (eventData, ids) {
    const listeners = (window['__RAW_object__'] && window['__RAW_object__'][eventData.event]) || []
    for (const id of ids) {
      const listener = listeners[id]
      if (listener) {
        eventData.id = id
        window.__VEYRA_INTERNALS__.runCallback(listener.handlerId, eventData)
      }
    }
  }
});
