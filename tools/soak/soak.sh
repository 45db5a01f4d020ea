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
home=$PWD/$build/soak-home
tivok=$PWD/$build/program/tivok
sim=$PWD/$build/tools/intercom-sim/intercom-sim
for program in "$tivok" "$sim"; do
    [ -x "$program" ] || { echo "soak: $program is missing; build first" >&2; exit 1; }
done

rm -rf "$home"
mkdir -p "$home/config/Tivok" "$home/data" "$home/run"
chmod 700 "$home/run"
cp tools/intercom-sim/demo/Tivok.ini "$home/config/Tivok/Tivok.ini"
log=$home/config/Tivok/Tivok.log
# The engine keeps to 127.0.0.1: left to itself it would take port 5060 on
# every address of the machine.
printf '[sip]\nbind_address=127.0.0.1\nguess_hostname=0\ncontact="Tivok" <sip:tivok@127.0.0.1>\n[rtp]\nbind_address=127.0.0.1\n' \
    >"$home/config/Tivok/linphonerc"

commands=$home/run/sim.commands
mkfifo "$commands"
"$sim" --no-window --config tools/intercom-sim/demo/intercoms.ini <"$commands" >"$home/sim.out" 2>&1 &
sim_pid=$!
exec 3>"$commands"
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run \
    "$tivok" >"$home/tivok.out" 2>&1 &
tivok_pid=$!
trap 'kill "$tivok_pid" 2>/dev/null || true; echo quit >&3 2>/dev/null || true; exec 3>&-; wait 2>/dev/null || true' EXIT

for _ in $(seq 120); do
    grep -q "STATUS: Tivok registered to" "$log" 2>/dev/null && break
    kill -0 "$tivok_pid" 2>/dev/null || { echo "soak: Tivok ended at its start" >&2; exit 1; }
    sleep 1
done
grep -q "STATUS: Tivok registered to" "$log" || { echo "soak: Tivok did not get ready" >&2; exit 1; }

# Resident memory (MB), threads and descriptors of one process.
figures() {
    local pid=$1
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || { printf '%8s %4s %4s' - - -; return; }
    local rss threads fds
    rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
    fds=$(ls "/proc/$pid/fd" | wc -l)
    printf '%8s %4s %4s' "$rss" "$threads" "$fds"
}
engine_pid() { pgrep -P "$tivok_pid" -x linphonec | head -n 1 || true; }

printf '%6s %6s | %8s %4s %4s | %8s %4s %4s | %s\n' minute calls \
    "tivok MB" thr fd "engine MB" thr fd "engine pid"
calls=0
start=$(date +%s)
for minute in $(seq 0 "$minutes"); do
    engine=$(engine_pid)
    printf '%6s %6s | %s | %s | %s\n' "$minute" "$calls" "$(figures "$tivok_pid")" \
        "$(figures "$engine")" "${engine:--}"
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
