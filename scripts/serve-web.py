#!/usr/bin/env python3
"""A local web server for Varenko's page, for a teacher's laptop.

Serves the folder it is started in (or the one given) on localhost with the
types the page needs (application/wasm above all) and no caching trouble:

    python3 serve-web.py [FOLDER] [--port 8000] [--all]

then open http://localhost:8000/varenko.html. --all listens on every address
of the machine, so that the pupils' devices on the same network can open it.
The headers for a threaded build (cross-origin isolation) are sent too; the
page works with or without them.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
        ".txt": "text/plain; charset=utf-8",
    }

    def end_headers(self):
        # Cross-origin isolation, which a build with threads needs for its
        # shared memory; harmless to one without.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serve Varenko's page locally.")
    parser.add_argument("folder", nargs="?", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--all", action="store_true", help="listen on every address, not only localhost")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.exists(os.path.join(folder, "varenko.html")):
        sys.exit(f"{folder} holds no varenko.html")
    address = "" if args.all else "127.0.0.1"
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer((address, args.port), handler) as server:
        print(f"Varenko: http://localhost:{args.port}/varenko.html (Ctrl+C per fermare)")
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
