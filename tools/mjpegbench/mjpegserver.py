#!/usr/bin/env python3
"""A local MJPEG camera for trying the program by hand: serves the JPEG files
of a folder in a loop as multipart/x-mixed-replace on 127.0.0.1.

    mjpegserver.py FOLDER [--port 8080] [--fps 10]

Make frames for example with
    ffmpeg -f lavfi -i testsrc2=size=640x480:rate=10 -frames:v 50 FOLDER/%03d.jpg
"""
import argparse
import glob
import os
import socketserver
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--fps", type=float, default=10.0)
    args = parser.parse_args()
    frames = [open(p, "rb").read() for p in sorted(glob.glob(os.path.join(args.folder, "*.jpg")))]
    if not frames:
        raise SystemExit("no JPEG files in " + args.folder)

    class Camera(socketserver.StreamRequestHandler):
        def handle(self):
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = self.request.recv(4096)
                if not chunk:
                    return
                request += chunk
            self.wfile.write(b"HTTP/1.1 200 OK\r\n"
                             b"Content-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                             b"Cache-Control: no-cache\r\n\r\n")
            index = 0
            try:
                while True:
                    body = frames[index % len(frames)]
                    self.wfile.write(b"--frame\r\nContent-Type: image/jpeg\r\nContent-Length: %d\r\n\r\n"
                                     % len(body) + body + b"\r\n")
                    self.wfile.flush()
                    index += 1
                    time.sleep(1.0 / args.fps)
            except (BrokenPipeError, ConnectionResetError):
                pass

    class Server(socketserver.ThreadingTCPServer):
        allow_reuse_address = True
        daemon_threads = True

    with Server(("127.0.0.1", args.port), Camera) as server:
        print("camera on http://127.0.0.1:%d/video.mjpg" % server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
