#!/usr/bin/env python3
"""Serves the browser build on this machine: scripts/web.sh and scripts/test-web.sh run it.

    web_serve.py DIR [--port N] [--quiet]

Binds 127.0.0.1 only (a service worker needs a secure origin, and a loopback address is one),
with the MIME types the page needs (application/wasm lets the browser compile while it
downloads) and "Cache-Control: no-cache", so the browser asks again on every load and the
service worker alone decides what is kept offline. Port 0 takes a free port. The first line on
standard output is the address, e.g. "Loading Bay: http://127.0.0.1:8080/".

The build writes name.br and name.gz beside each file that compresses; a request for the file
gets the one its Accept-Encoding takes (brotli first), sent as it is with Content-Encoding, and
"Vary: Accept-Encoding" so a cache keeps the two apart. Paths stay inside DIR (the standard
handler's rule: ".." and absolute parts are dropped).
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ttf": "font/ttf",
    ".webp": "image/webp",
}


# The precompressed copies, best first: (suffix, Content-Encoding).
ENCODINGS = [(".br", "br"), (".gz", "gzip")]


def accepted_encodings(header: str) -> set:
    """The codings an Accept-Encoding header takes: those listed with a q above 0, or all with "*"."""
    taken, refused, star = set(), set(), False
    for part in header.split(","):
        name, *params = [p.strip() for p in part.split(";")]
        name = name.lower()
        if not name:
            continue
        q = 1.0
        for param in params:
            key, _, value = param.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name == "*":
            star = q > 0
        elif q > 0:
            taken.add(name)
        else:
            refused.add(name)
    if star:
        taken |= {coding for _, coding in ENCODINGS} - refused
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    def send_head(self):
        self.coding = None
        self.varies = False
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")  # what the standard handler serves for a folder
        if os.path.isfile(path):
            copies = [(path + suffix, coding) for suffix, coding in ENCODINGS if self.is_fresh_copy(path, path + suffix)]
            self.varies = bool(copies)
            taken = accepted_encodings(self.headers.get("Accept-Encoding", ""))
            for copy, coding in copies:
                if coding in taken:
                    return self.send_copy(path, copy, coding)
        return super().send_head()

    @staticmethod
    def is_fresh_copy(path, copy):
        """A copy older than its original (the original rewritten by hand) is not sent."""
        try:
            return os.path.getmtime(copy) >= os.path.getmtime(path)
        except OSError:
            return False

    def send_copy(self, path, copy, coding):
        """Sends the precompressed `copy` of `path`: the original's type, the copy's bytes."""
        try:
            f = open(copy, "rb")
        except OSError:
            return super().send_head()
        self.coding = coding
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if getattr(self, "varies", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main() -> int:
    parser = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1")
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as e:
        print(f"web_serve: cannot listen on 127.0.0.1:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"Loading Bay: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
