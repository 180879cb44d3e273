#!/usr/bin/env python3
"""Loopback HTTP server for the window tests: answers every GET with a small page and logs it.

    http_log.py LOG READY PORT [PORT...]

Listens on 127.0.0.1 on each port; appends "PORT PATH" (path with its query, as requested) to LOG
for each request, and writes READY once every port listens. Runs until it is terminated.
"""
import http.server
import sys
import threading

log_path, ready_path, *ports = sys.argv[1:]
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with log_lock, open(log_path, "a", encoding="utf-8") as log:
            log.write(f"{self.server.server_address[1]} {self.path}\n")
        body = b"<html><body>test page</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_POST = do_GET

    def log_message(self, *args):
        pass


servers = [http.server.ThreadingHTTPServer(("127.0.0.1", int(p)), Handler) for p in ports]
for server in servers[1:]:
    threading.Thread(target=server.serve_forever, daemon=True).start()
with open(ready_path, "w", encoding="utf-8") as ready:
    ready.write("ready\n")
servers[0].serve_forever()
