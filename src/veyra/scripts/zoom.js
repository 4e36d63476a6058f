// Page zoom from the keyboard (Command on macOS, Control elsewhere, with
// "-", "=" or "+", "0") and from the wheel with Control held.
(function () {
  const osName = __TEMPLATE_os_name__;
  const minimum = 0.2;
  const maximum = 10;
  const step = 0.2;
  let level = 1;

  function zoomTo(next) {
    level = Math.min(maximum, Math.max(minimum, next));
    window.__VEYRA_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', (event) => {
    if (!(osName === 'macos' ? event.metaKey : event.ctrlKey)) return;
    switch (event.key) {
      case '-':
        zoomTo(level - step);
        break;
      case '=':
      case '+':
        zoomTo(level + step);
        break;
      case '0':
        zoomTo(1);
        break;
      default:
    }
  });

  window.addEventListener(
    'mousewheel',
    (event) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      zoomTo(event.deltaY < 0 ? level + step : level - step);
    },
    { passive: false });
})();
