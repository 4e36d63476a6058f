// The page's pattern, deep-frozen.
(function () {
  function deepFreeze(object) {
    for (const name of Reflect.ownKeys(object)) {
      const value = object[name];
      if (value !== null && typeof value === 'object') deepFreeze(value);
    }
    return Object.freeze(object);
  }
  Object.defineProperty(window.__VEYRA_INTERNALS__, '__VEYRA_PATTERN__', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
