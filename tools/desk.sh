# Sourced by the benchmark scripts that run Tivok against the intercom
# simulator on this machine (bash, from the project's top folder).
#
#   desk_prepare NAME BUILD     a scratch home BUILD/NAME-home; sets home,
#                               tivok, sim and log
#   desk_start SIM_CONFIG [VAR=value ...]
#                               starts the simulator (its commands go to
#                               descriptor 3) and Tivok with those variables,
#                               and waits until Tivok is registered; sets
#                               sim_pid and tivok_pid
#   desk_figures PID            resident MB, threads and open descriptors

desk_prepare() {
    desk_name=$1
    home=$PWD/$2/$1-home
    tivok=$PWD/$2/program/tivok
    sim=$PWD/$2/tools/intercom-sim/intercom-sim
    for program in "$tivok" "$sim"; do
        [ -x "$program" ] || { echo "$desk_name: $program is missing; build first" >&2; exit 1; }
    done
    rm -rf "$home"
    mkdir -p "$home/config/Tivok" "$home/data" "$home/run"
    chmod 700 "$home/run"
    log=$home/config/Tivok/Tivok.log
    # The engine keeps to 127.0.0.1: left to itself it would take port 5060
    # on every address of the machine.
    printf '[sip]\nbind_address=127.0.0.1\nguess_hostname=0\ncontact="Tivok" <sip:tivok@127.0.0.1>\n[rtp]\nbind_address=127.0.0.1\n' \
        >"$home/config/Tivok/linphonerc"
}

desk_start() {
    local config=$1
    shift
    local commands=$home/run/sim.commands
    mkfifo "$commands"
    "$sim" --no-window --config "$config" <"$commands" >"$home/sim.out" 2>&1 &
    sim_pid=$!
    exec 3>"$commands"
    env "$@" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/run" "$tivok" >"$home/tivok.out" 2>&1 &
    tivok_pid=$!
    trap 'kill "$tivok_pid" 2>/dev/null || true; echo quit >&3 2>/dev/null || true; exec 3>&-; wait 2>/dev/null || true' EXIT
    for _ in $(seq 120); do
        grep -q "STATUS: Tivok registered to" "$log" 2>/dev/null && return
        kill -0 "$tivok_pid" 2>/dev/null || { echo "$desk_name: Tivok ended at its start" >&2; exit 1; }
        sleep 1
    done
    echo "$desk_name: Tivok did not get ready" >&2
    exit 1
}

desk_figures() {
    local pid=$1
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || { printf '%8s %4s %4s' - - -; return; }
    local rss threads fds
    rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
    fds=$(ls "/proc/$pid/fd" | wc -l)
    printf '%8s %4s %4s' "$rss" "$threads" "$fds"
}
