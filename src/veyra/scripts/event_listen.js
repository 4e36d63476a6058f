(function () {
  if (window['__RAW_object__'] === void 0) {
    Object.defineProperty(window, '__RAW_object__', { value: Object.create(null) });
  }
  if (window['__RAW_object__']['__RAW_event__'] === void 0) {
    Object.defineProperty(window['__RAW_object__'], '__RAW_event__', { value: Object.create(null) });
  }
  const eventListeners = window['__RAW_object__']['__RAW_event__']
  const listener = {
    target: __RAW_target__,
    handlerId: __RAW_handler__
  };
  Object.defineProperty(eventListeners, '__RAW_id__', { value: listener, configurable: true });
})()
