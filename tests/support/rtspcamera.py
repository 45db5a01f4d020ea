#!/usr/bin/python3
"""An RTSP camera on loopback: GStreamer's RTSP server with a moving test
picture, H.264, H.265 or MJPEG over RTP, optionally behind Digest or Basic
authentication.

Prints "PORT <n>" once it listens. Reads commands from standard input:
"stop" stops sending pictures (the session stays), a closed input ends it.
"""

import argparse
import sys
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

ENCODERS = {
    "h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max={key} bframes=0 "
            "! rtph264pay name=pay0 pt=96 config-interval=1",
    "h265": "x265enc tune=zerolatency speed-preset=ultrafast key-int-max={key} "
            "! rtph265pay name=pay0 pt=96 config-interval=1",
    # RTP carries only JPEG pictures of 4:2:0 or 4:2:2 colour (RFC 2435).
    "mjpeg": "video/x-raw,format=I420 ! jpegenc quality=80 ! rtpjpegpay name=pay0 pt=26",
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--codec", choices=sorted(ENCODERS), default="h264")
    parser.add_argument("--width", type=int, default=320)
    parser.add_argument("--height", type=int, default=240)
    parser.add_argument("--fps", type=int, default=15)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--auth", choices=["digest", "basic"], default="digest")
    parser.add_argument("--path", default="/stream")
    parser.add_argument("--key-interval", type=int, default=10,
                        help="pictures from one key frame to the next (H.264, H.265)")
    parser.add_argument("--pattern", default="ball",
                        help="videotestsrc pattern; the benchmark uses a moving one")
    parser.add_argument("--motion", type=int, default=0,
                        help="pixels the pattern moves a frame (videotestsrc horizontal-speed)")
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        f"( videotestsrc is-live=true pattern={args.pattern} horizontal-speed={args.motion} "
        f"! video/x-raw,width={args.width},height={args.height},framerate={args.fps}/1 "
        f"! valve name=valve ! videoconvert ! "
        f"{ENCODERS[args.codec].format(key=args.key_interval)} )")
    factory.set_shared(True)
    valves = []
    factory.connect("media-configure",
                    lambda f, media: valves.append(media.get_element().get_by_name("valve")))

    if args.user is not None:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        if args.auth == "digest":
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
            auth.add_digest(args.user, args.password, token)
        else:
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
        server.set_auth(auth)
        permissions = GstRtspServer.RTSPPermissions()
        permissions.add_permission_for_role("viewer", "media.factory.access", True)
        permissions.add_permission_for_role("viewer", "media.factory.construct", True)
        factory.set_permissions(permissions)

    server.get_mount_points().add_factory(args.path, factory)
    loop = GLib.MainLoop()
    server.attach(None)
    print(f"PORT {server.get_bound_port()}", flush=True)

    def commands():
        for line in sys.stdin:
            if line.strip() == "stop":
                # Nothing more is sent; the session and its connection stay.
                for valve in valves:
                    GLib.idle_add(valve.set_property, "drop", True)
                print("stopped", flush=True)
        GLib.idle_add(loop.quit)

    threading.Thread(target=commands, daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
