#!/usr/bin/env python3
"""A camera on loopback that wants HTTP Digest authentication (RFC 7616).

Serves a multipart JPEG stream to a client that answers its challenge. It
checks the answer with its own hashing, so the client's Digest code is
tested against a second implementation. Prints "PORT <n>" once it listens,
then one line per decision: "accepted <algorithm> nc=<count>", "rejected",
"stale", "challenged".
"""

import argparse
import hashlib
import http.server
import os
import re
import sys
import threading
import time

HASHES = {"MD5": "md5", "SHA-256": "sha256", "MD5-sess": "md5", "SHA-256-sess": "sha256"}


def parse_fields(value):
    fields = {}
    for match in re.finditer(r'(\w+)\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^\s,]+))', value):
        quoted, plain = match.group(2), match.group(3)
        fields[match.group(1).lower()] = (
            re.sub(r"\\(.)", r"\1", quoted) if quoted is not None else plain)
    return fields


class Camera:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.nonces = {}  # nonce -> highest nonce count seen, None when stale
        self.frames = open(args.jpeg, "rb").read()

    def say(self, text):
        with self.lock:
            print(text, flush=True)

    def new_nonce(self):
        nonce = os.urandom(18).hex()
        with self.lock:
            self.nonces[nonce] = 0
        return nonce

    def digest(self, text):
        return hashlib.new(HASHES[self.args.algorithm], text.encode()).hexdigest()

    def check(self, header):
        """Returns "ok", "stale" or "bad" for an Authorization value."""
        if not header or not header.lower().startswith("digest "):
            return "bad"
        f = parse_fields(header[7:])
        needed = ("username", "realm", "nonce", "uri", "response", "nc", "cnonce", "qop")
        if any(k not in f for k in needed) or f["qop"] != "auth":
            return "bad"
        if f.get("algorithm", "MD5") != self.args.algorithm or f["realm"] != self.args.realm:
            return "bad"
        if f["username"] != self.args.user or f.get("opaque") != "cam-opaque":
            return "bad"
        ha1 = self.digest(f"{self.args.user}:{self.args.realm}:{self.args.password}")
        if self.args.algorithm.endswith("-sess"):
            ha1 = self.digest(f"{ha1}:{f['nonce']}:{f['cnonce']}")
        ha2 = self.digest(f"GET:{f['uri']}")
        expected = self.digest(
            f"{ha1}:{f['nonce']}:{f['nc']}:{f['cnonce']}:auth:{ha2}")
        if expected != f["response"]:
            return "bad"
        with self.lock:
            if f["nonce"] not in self.nonces:
                return "bad"
            seen = self.nonces[f["nonce"]]
            if seen is None:
                return "stale"
            count = int(f["nc"], 16)
            if count <= seen:
                return "bad"  # a replayed nonce count
            self.nonces[f["nonce"]] = count
        self.say(f"accepted {self.args.algorithm} nc={f['nc']}")
        return "ok", f["nonce"]


def handler_for(camera):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def challenge(self, stale):
            nonce = camera.new_nonce()
            body = b"<html>401</html>"
            self.send_response(401, "Unauthorized")
            value = (f'Digest realm="{camera.args.realm}", qop="auth", '
                     f'algorithm={camera.args.algorithm}, nonce="{nonce}", '
                     f'opaque="cam-opaque"')
            if stale:
                value += ", stale=true"
            self.send_header("WWW-Authenticate", 'Basic realm="old"')
            self.send_header("WWW-Authenticate", value)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            verdict = camera.check(self.headers.get("Authorization"))
            if verdict == "stale":
                camera.say("stale")
                self.challenge(True)
                return
            if verdict == "bad":
                given = self.headers.get("Authorization") or ""
                camera.say("rejected" if given.lower().startswith("digest") else "challenged")
                self.challenge(False)
                return
            nonce = verdict[1]
            self.send_response(200)
            self.send_header("Content-Type", "multipart/x-mixed-replace; boundary=frame")
            self.end_headers()
            sent = 0
            try:
                while True:
                    self.wfile.write(b"--frame\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                     + str(len(camera.frames)).encode() + b"\r\n\r\n"
                                     + camera.frames + b"\r\n")
                    self.wfile.flush()
                    sent += 1
                    if sent == camera.args.stale_after:
                        # The nonce expires; the client must fetch a new one.
                        with camera.lock:
                            camera.nonces[nonce] = None
                        self.close_connection = True
                        return
                    time.sleep(0.1)
            except OSError:
                self.close_connection = True

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--algorithm", choices=sorted(HASHES), default="MD5")
    parser.add_argument("--realm", default="camera@127.0.0.1")
    parser.add_argument("--jpeg", required=True)
    parser.add_argument("--stale-after", type=int, default=0,
                        help="frames after which a stream's nonce expires")
    args = parser.parse_args()
    camera = Camera(args)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_for(camera))
    server.daemon_threads = True
    camera.say(f"PORT {server.server_address[1]}")
    # Ends with the test: a closed standard input stops the camera.
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
