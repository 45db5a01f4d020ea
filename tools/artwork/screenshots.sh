#!/bin/bash
# Takes the screenshots of docs/screenshots: the main window in its start-up
# state, the documentation window and the About window, at 96 and 192 dpi;
# the ready window at 72, 96 and 192 dpi; the window an unknown caller's
# ring brought back from the task bar. Each under a virtual X server of its
# own and with a scratch home.
#
#   tools/artwork/screenshots.sh BUILD_DIR [OUTPUT_DIR]
#
# Needs xvfb-run, xdotool and ImageMagick's import/convert.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    # Runs under the virtual X server: $2 = program folder, $3 = scale,
    # $4 = output folder, $5 = name suffix.
    program=$2 scale=$3 out=$4 tag=$5 state=${6:-startup}
    home=$(mktemp -d)
    trap 'kill "${pid:-}" "${sipp_pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
    mkdir -p "$home/.config/Tivok" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    # A configured program with two entrances. For the start-up state its
    # SIP server on loopback does not answer; for the ready state a SIPp
    # registrar on a free loopback port accepts the registration.
    server_port=9
    server_ip=127.0.0.1
    door_ip=127.0.0.1
    minimize=0
    if [ "$state" = unknown-caller ]; then
        # Peer to peer, started into the task bar; an intercom no door
        # knows (SIPp on 127.0.0.9) rings once the program is ready.
        server_ip=
        minimize=1
    fi
    if [ "$state" = ready ]; then
        server_port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        sipp -sf "$(dirname "$0")/registrar.xml" -i 127.0.0.1 -p "$server_port" -m 1 -nd \
            -trace_err -error_file "$home/sipp.err" > /dev/null 2>&1 &
        sipp_pid=$!
        # The intercom's picture comes over SIP here: the idle picture stays.
        door_ip=
    fi
    cat > "$home/.config/Tivok/Tivok.ini" <<INI
[Application]
Height=$((676 * scale))
Width=$((658 * scale))
Top=$((25 * scale))
Left=$((25 * scale))
FirstRun=0
MinimizeOnStart=$minimize
CurrentLanguageISO=cs
LocalRing=sound1.wav
[Register]
SIPserverIP=$server_ip
SIPserverPort=$server_port
SIPserverKey=$(printf 'tivok:secret' | base64)
NATcase=0
Doors=2
[Door 1]
DoorName=Hlavní vchod
DoorPhoneIP=$door_ip
DoorPhonePort=9
DoorPhoneCallNumber=250
ReleTone1=1234
ReleTone2=5678
CameraRele1=http://127.0.0.1:9/video.mjpg
CameraRele2=http://127.0.0.1:9/video.mjpg
[Door 2]
DoorName=Garáž
DoorPhoneIP=127.0.0.1
DoorPhonePort=9
DoorPhoneCallNumber=251
ReleTone1=1111
INI
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
           XDG_RUNTIME_DIR=$home/run
    "$program/tivok" > "$home/tivok.out" 2>&1 &
    pid=$!

    shoot() { # window title, file; leaves the geometry in X, Y, WIDTH, HEIGHT
        local id
        for _ in $(seq 50); do
            id=$(xdotool search --onlyvisible --name "^$1\$" | head -1) && [ -n "$id" ] && break
            sleep 0.2
        done
        [ -n "$id" ] || { echo "no window \"$1\"" >&2; exit 1; }
        eval "$(xdotool getwindowgeometry --shell "$id")"
        sleep 0.5
        import -window root "$home/root.png"
        convert "$home/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2"
    }
    menu() { # item row, in pixels below the window's top at 96 dpi
        xdotool mousemove $((300 * scale)) $((300 * scale))
        sleep 0.5
        xdotool mousemove $((125 * scale)) $((33 * scale))
        sleep 0.3
        xdotool click 1
        sleep 0.7
        xdotool mousemove $((150 * scale)) $(((25 + $1) * scale)) click 1
    }

    if [ "$state" = ready ]; then
        # Ready after the engine starts and registers, and the window has
        # settled two seconds later.
        sleep 12
        shoot Tivok "main_window_ready_$tag.png"
        exit 0
    fi
    if [ "$state" = unknown-caller ]; then
        sleep 12
        sipp -sf "$(dirname "$0")/../../tests/data/sip/door_call.xml" -key caller 555 \
            -i 127.0.0.9 -p 5099 -m 1 -nd 127.0.0.1:5060 > /dev/null 2>&1 &
        sipp_pid=$!
        sleep 3
        shoot Tivok "main_window_unknown_caller_restored_$tag.png"
        exit 0
    fi
    sleep 1.5
    shoot Tivok "main_window_$tag.png"
    menu 29
    shoot Dokumentace "documentation_$tag.png"
    # Its close button, in the middle of its bottom band.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 30 * scale)) click 1
    sleep 0.5
    menu 66
    shoot "O programu" "about_$tag.png"
    exit 0
fi

build=$(cd "${1:?usage: $0 BUILD_DIR [OUTPUT_DIR]}" && pwd)
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" \
    "$self" --inside "$build/program" 1 "$out" 96dpi
QT_FONT_DPI=192 xvfb-run -a -s "-screen 0 3000x2600x24 -dpi 192" \
    "$self" --inside "$build/program" 2 "$out" 192dpi
if [ -x "$build/program/bin/linphonec" ] && command -v sipp > /dev/null; then
    xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" \
        "$self" --inside "$build/program" 1 "$out" 96dpi ready
    # Below 96 dpi the program draws at its design sizes.
    QT_FONT_DPI=72 xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 72" \
        "$self" --inside "$build/program" 1 "$out" 72dpi ready
    xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" \
        "$self" --inside "$build/program" 1 "$out" 96dpi unknown-caller
    QT_FONT_DPI=192 xvfb-run -a -s "-screen 0 3000x2600x24 -dpi 192" \
        "$self" --inside "$build/program" 2 "$out" 192dpi ready
fi
ls -l "$out"
