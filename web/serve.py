#!/usr/bin/env python3
"""Serves the browser build on this machine as a web host would: a precompressed copy (.br, else
.gz) of a file goes out with its Content-Encoding when the browser accepts it, every file with its
proper type and a validator: a browser asks again each time (a new build is seen at once) and an
unchanged file costs no download.

    serve.py DIRECTORY [PORT] [HOST]   (port 0: any free one; the address served is printed on
                                        the first line, http://HOST:PORT/; HOST 0.0.0.0 serves
                                        the local network, 127.0.0.1 by default)

With FOIL_SERVE_LOG=FILE set, each answer is also added to FILE as one line, "STATUS BYTES PATH"
(BYTES: the body sent, as compressed), which is what a host would count of a visit.
"""
import http.server
import os
import sys
import threading

LOG = os.environ.get("FOIL_SERVE_LOG")
log_lock = threading.Lock()

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webp": "image/webp",
    ".mp3": "audio/mpeg",
    ".ttf": "font/ttf",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def count(self, status, size):
        if not LOG:
            return
        with log_lock, open(LOG, "a") as out:
            out.write(f"{status} {size} {self.path}\n")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.count(404, 0)
            self.send_error(404, "not found")
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, served = None, path
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(path + suffix):
                encoding, served = name, path + suffix
                break
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "not found")
            return None
        stat = os.fstat(f.fileno())
        size = stat.st_size
        tag = '"%x-%x-%s"' % (stat.st_mtime_ns, size, encoding or "identity")
        if tag in self.headers.get("If-None-Match", ""):
            f.close()
            self.count(304, 0)
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.count(200, size)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "."
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    handler = lambda *a, **k: Handler(*a, directory=directory, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer((host, port), handler)
    print(f"http://{host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
