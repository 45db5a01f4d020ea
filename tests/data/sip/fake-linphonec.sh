#!/bin/bash
# A stand-in for the console SIP engine: answers a few words with the
# engine's texts and records its command line and every input line beside
# itself.
here=$(dirname "$0")
printf '%s\n' "$*" > "$here/arguments"
: > "$here/input"
: > "$here/timed"
printf '%s\n' "$$" > "$here/pid"
printf 'linphonec> Ready\nlinphonec> '
first=1
while IFS= read -r line; do
    line=${line%$'\r'}
    # After the first line an empty one is the program asking whether the
    # engine still answers: the prompt is the answer, nothing is recorded.
    if [ -z "$line" ] && [ -z "$first" ]; then printf 'linphonec> '; continue; fi
    first=
    printf '%s\n' "$line" >> "$here/input"
    printf '%s %s\n' "$EPOCHREALTIME" "$line" >> "$here/timed"
    case "$line" in
    register\ *) printf 'Registration on sip:127.0.0.1:5060 successful.\nlinphonec> ' ;;
    split) printf 'Registration on sip:127.0.0.1:5060 fai'; sleep 0.5; printf 'led: timeout\nlinphonec> ' ;;
    several) printf 'Call ended\nTerminating...\nReady\nlinphonec> ' ;;
    ring) printf '"Door" <sip:101@127.0.0.2> is contacting you\nlinphonec> ' ;;
    port) printf 'Could not start UDP transport on port 5060, maybe this port is already used.\n' ;;
    flood) head -c 300000 /dev/zero | tr '\0' 'x'; printf '\nReady\n' ;;
    hang) while :; do sleep 1; done ;;
    quit) printf 'Terminating...\n'; exit 0 ;;
    esac
done
