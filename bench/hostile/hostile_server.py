#!/usr/bin/env python3
"""Serves the hostile page on 127.0.0.1:PORT for one scenario; each GET /note/<text>
writes <text> as a line to FIFO, so that the driving script can follow the page.
Scenarios: "huge" (one 1 GiB post, then sixteen 64 MiB posts), "flood" (wrong-key posts)."""
import http.server, sys, urllib.parse

port, fifo, scenario, count = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])

SCRIPTS = {
    # Each post is refused in the page; what it threw is noted.
    "huge": """
      const post = (text) => { try { window.webkit.messageHandlers.ipc.postMessage(text); return 'sent'; }
                               catch (e) { return e.name + ': ' + e.message; } };
      let text = 'x'.repeat(2 ** 30);
      const first = post(text);
      text = null;
      let last = '';
      for (let i = 0; i < 16; ++i) last = post('y'.repeat(2 ** 26 + i));
      await note('posted ' + first + ' | ' + last);
    """,
    # Calls as the bridge posts them, each with a wrong key.
    "flood": """
      for (let i = 0; i < COUNT; ++i) {
        window.ipc.postMessage(JSON.stringify({ cmd: 'plugin:app|version', callback: 1, error: 2, payload: {},
                                                __VEYRA_INVOKE_KEY__: 'wrong-key-' + i }));
      }
      // Answered (refused) only once the host has gone through every post before it.
      const answer = await window.__VEYRA_INTERNALS__.invoke('plugin:app|version').catch((e) => 'refused: ' + e);
      await note('posted ' + COUNT + ' wrong-key calls; then ' + answer);
    """,
}

PAGE = ("""<!doctype html><html><head><meta charset="utf-8"><title>hostile</title></head><body><script>
const COUNT = %d;
const note = (text) => fetch('/note/' + encodeURIComponent(text));
addEventListener('load', async () => {
  await note('ready');
  // The driving script reads the host's memory before the attack.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  %s
});
</script></body></html>""" % (count, SCRIPTS[scenario])).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = PAGE if not self.path.startswith("/note/") else b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        if self.path.startswith("/note/"):
            with open(fifo, "w") as f:
                f.write(urllib.parse.unquote(self.path[len("/note/"):]) + "\n")

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
