// The bridge object: marks the page as bridged and creates the object every
// other bridge script hangs its members on.
Object.defineProperty(window, 'isVeyra', { value: true });
if (window.__VEYRA_INTERNALS__ === undefined) {
  Object.defineProperty(window, '__VEYRA_INTERNALS__', { value: { plugins: {} } });
}
