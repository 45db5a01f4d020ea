#!/usr/bin/env bash
# Soak benchmark (not a test): Tivok left running against the intercom
# simulator (tools/intercom-sim) on this machine, with door 1's live camera
# picture on screen all the time, the engine's output flowing (its watch
# answers every second) and a call from door 1 every minute (it rings for a
# few seconds, then the door hangs up). Every minute it prints the resident
# memory, threads and open file descriptors of Tivok and of its engine.
# Flat figures are the aim.
#
#   tools/soak/soak.sh [MINUTES] [BUILD_DIR]     (default 60 minutes, build)
#
# Runs on an X display of its own (xvfb-run) when DISPLAY is not set. Needs
# UDP port 5060 on 127.0.0.1 free, as the demo does.
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-60}
build=${2:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${SOAK_IN_XVFB:-}" ]; then
    exec env SOAK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$minutes" "$build"
fi
# shellcheck source=tools/desk.sh
. tools/desk.sh
desk_prepare soak "$build"
cp tools/intercom-sim/demo/Tivok.ini "$home/config/Tivok/Tivok.ini"
desk_start tools/intercom-sim/demo/intercoms.ini

engine_pid() { pgrep -P "$tivok_pid" -x linphonec | head -n 1 || true; }

printf '%6s %6s | %8s %4s %4s | %8s %4s %4s | %s\n' minute calls \
    "tivok MB" thr fd "engine MB" thr fd "engine pid"
calls=0
start=$(date +%s)
for minute in $(seq 0 "$minutes"); do
    engine=$(engine_pid)
    printf '%6s %6s | %s | %s | %s\n' "$minute" "$calls" "$(desk_figures "$tivok_pid")" \
        "$(desk_figures "$engine")" "${engine:--}"
    [ "$minute" -eq "$minutes" ] && break
    # A call from door 1: it rings for five seconds, then the door hangs up.
    echo "ring 1" >&3
    sleep 5
    echo "hangup 1" >&3
    calls=$((calls + 1))
    kill -0 "$tivok_pid" 2>/dev/null || { echo "soak: Tivok ended" >&2; exit 1; }
    # On to the next whole minute since the start.
    next=$((start + (minute + 1) * 60))
    now=$(date +%s)
    [ "$next" -gt "$now" ] && sleep $((next - now))
done
echo "camera: $(grep -c 'VIDEO: Connected to' "$log") connection(s)," \
    "$(grep -c 'Video stopped' "$log") stream error(s); calls that rang: $(grep -c 'STATUS: ringing' "$log");" \
    "engine losses: $(grep -c 'ERROR: The SIP engine' "$log")"
