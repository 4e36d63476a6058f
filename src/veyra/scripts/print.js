// Printing asks the host to print the web view.
window.print = function () {
  return window.__VEYRA_INTERNALS__.invoke('plugin:webview|print');
};
