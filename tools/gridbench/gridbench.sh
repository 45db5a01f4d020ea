#!/usr/bin/env bash
# Camera grid benchmark (not a test): Tivok with its 3×3 camera grid on the
# nine intercoms of the intercom simulator (tools/intercom-sim) on this
# machine, each camera 640×480 at about 10 pictures a second. It prints what
# the grid costs Tivok: CPU time per second of wall time (1.00 is one core
# busy), the pictures painted per second, and optionally its resident memory,
# threads and descriptors every minute.
#
#   tools/gridbench/gridbench.sh [--seconds N] [--minutes M] [--screenshot FILE]
#                                [--size WxH] [BUILD_DIR]
#
# --seconds: the CPU measurement after a warm-up of 15 s (default 60);
# --minutes: the memory run after it (default 0, none); --screenshot: saves
# Tivok's window with the live grid as a PNG; --size: the main window's size
# (default 658x676, its designed size). Runs on an X display of its own
# (xvfb-run) when DISPLAY is not set. Needs UDP port 5060 on 127.0.0.1 free.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=60
minutes=0
screenshot=
size=658x676
build=build
args=("$@")
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --screenshot) screenshot=$(realpath -m "$2"); shift 2 ;;
    --size) size=$2; shift 2 ;;
    -*) echo "gridbench: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
if [ -z "${DISPLAY:-}" ] && [ -z "${GRIDBENCH_IN_XVFB:-}" ]; then
    exec env GRIDBENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${args[@]}"
fi
# shellcheck source=tools/desk.sh
. tools/desk.sh
desk_prepare gridbench "$build"
names=("Main entrance" "Garage" "Back yard" "Reception" "Parking" "Warehouse" "Side gate"
    "Delivery" "Roof terrace")
width=${size%x*}
height=${size#*x}
{
    printf '[Simulator]\nIntercoms=9\nTivok=127.0.0.1\n'
    for n in $(seq 9); do printf '[Intercom %d]\nName=%s\n' "$n" "${names[n - 1]}"; done
} >"$home/intercoms.ini"
{
    printf '[Application]\nFirstRun=0\nMinimizeOnStart=0\nCurrentLanguageISO=en\n'
    printf 'Width=%d\nHeight=%d\nCameraGrid=1\nCameraGridSize=3\nCameraGridDoors=1,2,3,4,5,6,7,8,9\n' \
        "$width" "$height"
    printf '[Register]\nSIPserverIP=\nNATcase=0\nDoors=9\n'
    for n in $(seq 9); do
        printf '[Door %d]\nDoorName=%s\nDoorPhoneIP=127.0.0.%d\nDoorPhonePort=8080\n' \
            "$n" "${names[n - 1]}" $((n + 1))
        printf 'DoorPhoneCallNumber=%d\nReleTone1=1111\n' $((100 + n))
    done
} >"$home/config/Tivok/Tivok.ini"
# Every picture that reaches the screen is traced, to count them.
desk_start "$home/intercoms.ini" QT_LOGGING_RULES="tivok.camera.trace.debug=true"

ticks=$(getconf CLK_TCK)
# CPU time (user + system) of a process in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
painted() { grep -c 'painted at' "$home/tivok.out" || true; }

sleep 15 # the start-up's last step and the nine connections
connections=$(grep -c 'VIDEO: Connected to' "$log" || true)
t0=$(date +%s.%N)
c0=$(cpu "$tivok_pid")
s0=$(cpu "$sim_pid")
p0=$(painted)
sleep "$seconds"
t1=$(date +%s.%N)
c1=$(cpu "$tivok_pid")
s1=$(cpu "$sim_pid")
p1=$(painted)
awk -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" -v p0="$p0" -v p1="$p1" \
    -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v n="$connections" -v size="$size" 'BEGIN {
    wall = t1 - t0
    printf "grid 3x3, window %s, %d camera connection(s), %.0f s measured\n", size, n, wall
    printf "tivok CPU per second: %.3f (of one core)\n", (c1 - c0) / hz / wall
    printf "pictures painted per second: %.1f\n", (p1 - p0) / wall
    printf "simulator CPU per second (not Tivok'"'"'s): %.3f\n", (s1 - s0) / hz / wall
}'

if [ -n "$screenshot" ]; then
    window=$(xdotool search --onlyvisible --name '^Tivok$' | head -n 1)
    import -window "${window:-root}" "$screenshot"
    echo "screenshot: $screenshot"
fi

if [ "$minutes" -gt 0 ]; then
    printf '%6s | %8s %4s %4s\n' minute "tivok MB" thr fd
    start=$(date +%s)
    for minute in $(seq 0 "$minutes"); do
        kill -0 "$tivok_pid" 2>/dev/null || { echo "gridbench: Tivok ended" >&2; exit 1; }
        printf '%6s | %s\n' "$minute" "$(desk_figures "$tivok_pid")"
        [ "$minute" -eq "$minutes" ] && break
        next=$((start + (minute + 1) * 60))
        now=$(date +%s)
        [ "$next" -gt "$now" ] && sleep $((next - now))
    done
fi
echo "stream errors: $(grep -c 'The stream of' "$log" || true)," \
    "connections in all: $(grep -c 'VIDEO: Connected to' "$log" || true)"
