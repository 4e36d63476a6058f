// The labels of the window and the web view this page is shown in.
Object.defineProperty(window.__VEYRA_INTERNALS__, 'metadata', {
  value: {
    currentWindow: { label: __RAW_window_label__ },
    currentWebview: { label: __RAW_webview_label__ },
  },
});
