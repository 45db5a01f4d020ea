#!/usr/bin/env bash
# The demo: three simulated door intercoms on this machine (tools/intercom-sim)
# and Tivok on a configuration of its own in build/demo-home, never the
# user's ~/.config. A few seconds after Tivok is up, door 1 rings; the
# simulator's window rings any door again. Closing Tivok ends the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TIVOK_BUILD:-build}
home=$PWD/$build/demo-home
tivok=$build/program/tivok
sim=$build/tools/intercom-sim/intercom-sim

for program in "$tivok" "$sim"; do
    [ -x "$program" ] || { echo "demo: $program is missing; build first (cmake --build $build)" >&2; exit 1; }
done
# Tivok takes the intercoms' calls on port 5060 of this machine.
if ! python3 -c 'import socket; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).bind(("127.0.0.1", 5060))' 2>/dev/null; then
    echo "demo: UDP port 5060 is in use (another SIP program?); end it and try again" >&2
    exit 1
fi

# A fresh demo configuration on every start; the log of the last run stays.
mkdir -p "$home/config/Tivok" "$home/data" "$home/run"
chmod 700 "$home/run"
cp tools/intercom-sim/demo/Tivok.ini "$home/config/Tivok/Tivok.ini"
log=$home/config/Tivok/Tivok.log

# The simulator reads its commands from a pipe that this script holds open.
commands=$home/run/intercom-sim.commands
rm -f "$commands"
mkfifo "$commands"
"$sim" --config tools/intercom-sim/demo/intercoms.ini <"$commands" &
sim_pid=$!
exec 3>"$commands"
trap 'echo quit >&3 2>/dev/null || true; exec 3>&-; wait "$sim_pid" 2>/dev/null || true' EXIT

XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run "$tivok" &
tivok_pid=$!
# Interrupted, the demo ends both programs.
trap 'kill "$tivok_pid" 2>/dev/null || true; echo quit >&3 2>/dev/null || true; exec 3>&-; wait "$sim_pid" 2>/dev/null || true' EXIT

# Door 1 rings once Tivok's SIP side is up.
lines_before=$( [ -f "$log" ] && wc -l <"$log" || echo 0)
for _ in $(seq 60); do
    if tail -n +"$((lines_before + 1))" "$log" 2>/dev/null | grep -q "STATUS: SIP initialization successful"; then
        sleep 2
        echo "ring 1" >&3
        break
    fi
    kill -0 "$tivok_pid" 2>/dev/null || break
    sleep 1
done
wait "$tivok_pid" || true
