#!/usr/bin/env python3
"""Serves the browser build's folder as static files and prints the address to open.

serve.py [--host ADDR] [--port N] FOLDER: port 0 takes one the system hands out.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("folder")
    a = parser.parse_args()
    server = http.server.ThreadingHTTPServer((a.host, a.port), functools.partial(Handler, directory=a.folder))
    host, port = server.server_address[:2]
    shown = "[%s]" % host if ":" in host else host
    print("scripts/web: serving %s at http://%s:%d/" % (a.folder, shown, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
