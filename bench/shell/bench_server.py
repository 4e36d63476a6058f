#!/usr/bin/env python3
"""Serves the benchmark page on 127.0.0.1:PORT; each GET /done writes a line to FIFO."""
import http.server, sys

PAGE = b"""<!doctype html><html><head><title>bench</title></head>
<body style="background:#2a6"><h1>loaded</h1>
<script>addEventListener('load', () => fetch('/done'));</script></body></html>"""

port, fifo = int(sys.argv[1]), sys.argv[2]

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = PAGE if self.path != "/done" else b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        if self.path == "/done":
            with open(fifo, "w") as f:
                f.write("done\n")
    def log_message(self, *args):
        pass

http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
