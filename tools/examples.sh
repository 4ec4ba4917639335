#!/usr/bin/env bash
# Installs the library from a build tree into a scratch prefix and builds examples/ against the
# installed package, as a user would: once with find_package (CMake) and once with pkg-config.
# Compiles every installed header on its own, runs bot_test (GoogleTest against the installed
# simulator in its own process), then every example against ts3sim on loopback (welcome_bot
# started before its server, on a port that ts3sim takes a moment later), and webquery over HTTP
# and HTTPS with a key made over the raw query (built with pkg-config quorints3_webquery too).
#   tools/examples.sh BUILD_DIR   (a configured and built tree with the simulator; its installed
#   ts3sim serves the examples)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/examples.sh BUILD_DIR}
work=$(mktemp -d)
sim_pid=""
more_pids=()
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    for pid in "${more_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

echo "== install into a scratch prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "== every installed header compiles on its own"
find "$prefix/include/quorin" -name '*.h' | sort >"$work/headers"
xargs -P "$(nproc)" -I{} sh -c 'echo "#include \"{}\"" | g++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -x c++ - ||
    { echo "not self-contained: {}" >&2; exit 255; }' <"$work/headers"
echo "$(wc -l <"$work/headers") headers"

echo "== examples with find_package(quorints3)"
# Warnings are errors here as in every build of tools/test.sh (examples/ asks for -Wall -Wextra).
cmake -S examples -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$work/examples" -j"$(nproc)" >/dev/null

echo "== bot_test, against quorin::simulator in its own process"
[ -x "$work/examples/bot_test" ] || { echo "bot_test was not built (simulator or GoogleTest missing)" >&2; exit 1; }
timeout 60 "$work/examples/bot_test" --gtest_brief=1

echo "== list_clients with pkg-config quorints3"
# shellcheck disable=SC2046 # the flags are meant to split
g++ -Wall -Wextra -Werror examples/list_clients.cpp -o "$work/list_clients_pc" \
    $(PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name quorints3.pc)")" pkg-config --cflags --libs quorints3)

echo "== welcome_bot, started before its server"
# A port that was free a moment ago; the bot tries it until ts3sim listens there.
"$prefix/bin/ts3sim" --port 0 --port-file "$work/port" >"$work/ts3sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
"$work/examples/welcome_bot" 127.0.0.1 "$port" --greetings 1 --seconds 15 >"$work/welcome" 2>&1 &
bot=$!
sleep 0.5
"$prefix/bin/ts3sim" --port "$port" >"$work/ts3sim.log" 2>&1 &
sim_pid=$!
# A guest session comes onto the server and stays a moment, until the bot has greeted it.
for i in $(seq 40); do
    kill -0 "$bot" 2>/dev/null || break
    # Refused until ts3sim listens: tried again a moment later.
    { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || { sleep 0.25; continue; }
    printf 'login serveradmin demo-pass\n\ruse sid=1\n\r' >&3
    sleep 0.5
    printf 'quit\n\r' >&3
    timeout 2 cat <&3 >/dev/null || true
    exec 3<&-
done
wait "$bot"
cat "$work/welcome"
grep -q "^welcomed clid=" "$work/welcome" || { echo "welcome_bot greeted nobody" >&2; exit 1; }

echo "== run against ts3sim"
listed=$("$work/list_clients_pc" 127.0.0.1 "$port")
echo "$listed"
grep -q "Jürgen" <<<"$listed" || { echo "list_clients did not list the demo clients" >&2; exit 1; }
cmp <("$work/examples/list_clients" 127.0.0.1 "$port" | grep -v serveradmin) <(grep -v serveradmin <<<"$listed")

# watch_events waits for three events; another session (which enters the server, moves a client
# and leaves) comes again until it has seen them (at most 20 times, 0.25 s apart).
"$work/examples/watch_events" 127.0.0.1 "$port" --events 3 --seconds 10 >"$work/events" &
watcher=$!
for i in $(seq 20); do
    kill -0 "$watcher" 2>/dev/null || break
    cid=$((i % 2 == 0 ? 1 : 5))
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'login serveradmin demo-pass\n\ruse sid=1\n\rclientmove clid=3 cid=%s\n\rquit\n\r' "$cid" >&3
    timeout 2 cat <&3 >/dev/null || true
    exec 3<&-
    sleep 0.25
done
wait "$watcher"
cat "$work/events"
grep -q "notifyclientmoved" "$work/events" || { echo "watch_events saw no event" >&2; exit 1; }

echo "== afk_mover"
# The demo's idle clients: Pipe|Dream (clid 8, 125 s) and Tom (clid 10, 157 s) go to the AFK channel.
"$work/examples/afk_mover" 127.0.0.1 "$port" --idle-seconds 120 --channel 14 --rounds 2 | tee "$work/afk"
grep -q '^moved clid=10 "Tom"' "$work/afk" || { echo "afk_mover did not move Tom" >&2; exit 1; }
grep -q "^2 client(s) moved" "$work/afk" || { echo "afk_mover moved another number of clients" >&2; exit 1; }

# Starts a further ts3sim with the given options and sets started_log to its output, once it has
# printed its listening lines (`lines` of them).
start_more() {
    local lines=$1
    shift
    started_log=$work/ts3sim-${#more_pids[@]}.log
    "$prefix/bin/ts3sim" "$@" >"$started_log" 2>&1 &
    more_pids+=($!)
    for _ in $(seq 100); do [ "$(grep -c listening "$started_log")" -ge "$lines" ] && return; sleep 0.1; done
    cat "$started_log" >&2
    echo "ts3sim $* did not start" >&2
    exit 1
}
port_of() { grep "$1 listening" "$started_log" | sed 's/.*://'; }

echo "== bulk_channels, within a flood limit of 40 commands a second"
start_more 1 --port 0 --flood 40/1
"$work/examples/bulk_channels" 127.0.0.1 "$(port_of "ts3sim")" --channels 20 --commands 40 --period-ms 1000 |
    tee "$work/bulk"
grep -q "^20 channels created, 20 with the permission set, all deleted" "$work/bulk" ||
    { echo "bulk_channels did not make all its changes" >&2; exit 1; }

echo "== moves_and_kicks, server_groups, snapshot_backup"
"$work/examples/moves_and_kicks" 127.0.0.1 "$(port_of "ts3sim")" --nickname Tom | tee "$work/kicks"
grep -q "^kicked from the channel, now in cid=1$" "$work/kicks" && grep -q "^kicked from the server, gone$" "$work/kicks" ||
    { echo "moves_and_kicks did not move and kick Tom" >&2; exit 1; }
grep -q 'moved clid=10 "Tom" from cid=1 to cid=12' "$started_log" || { echo "ts3sim saw no move of Tom" >&2; exit 1; }
"$work/examples/server_groups" 127.0.0.1 "$(port_of "ts3sim")" --nickname Jürgen | tee "$work/groups"
grep -q 'member cldbid=12 "Jürgen"' "$work/groups" && grep -q "permission i_client_talk_power = 50" "$work/groups" ||
    { echo "server_groups did not show its group" >&2; exit 1; }
"$work/examples/snapshot_backup" 127.0.0.1 "$(port_of "ts3sim")" --file "$work/snapshot" | tee "$work/backup"
[ -s "$work/snapshot" ] && grep -q "^after the restore: no new channel" "$work/backup" ||
    { echo "snapshot_backup did not restore" >&2; exit 1; }

echo "== reconnecting_bot, its connection dropped once"
start_more 2 --port 0 --control-port 0
"$work/examples/reconnecting_bot" 127.0.0.1 "$(port_of "ts3sim")" --seconds 20 >"$work/bot" 2>&1 &
bot=$!
control=$(port_of "control")
# Tells the control port one thing and waits for its answer.
control() {
    exec 4<>"/dev/tcp/127.0.0.1/$control"
    printf '%s\n' "$1" >&4
    timeout 2 head -n 1 <&4 >/dev/null
    exec 4<&-
}
wait_for() { for _ in $(seq 100); do grep -q "$1" "$work/bot" && return; sleep 0.1; done; cat "$work/bot"; exit 1; }
wait_for "^connected"
control drop
wait_for "^reconnected"
control "join Visitor"
wait "$bot"
cat "$work/bot"
grep -q "^connected$" "$work/bot" &&
    [ "$(grep -o -E "^(connected|disconnected|reconnected|entered)" "$work/bot" | tr '\n' ' ')" = "connected disconnected reconnected entered " ] ||
    { echo "reconnecting_bot's handlers did not run in their order" >&2; exit 1; }

if [ -x "$work/examples/ssh_ts6" ]; then
    echo "== ssh_ts6, against a TS6 simulator with a pinned host key"
    start_more 1 --dialect ts6 --ssh-port 0
    for _ in $(seq 50); do grep -q "host key" "$started_log" && break; sleep 0.1; done
    fingerprint=$(grep "ssh host key" "$started_log" | awk '{print $NF}')
    "$work/examples/ssh_ts6" 127.0.0.1 "$(port_of "ssh")" --fingerprint "$fingerprint" | tee "$work/ssh"
    grep -q "^dialect ts6, version 6" "$work/ssh" && grep -q '"Jürgen"' "$work/ssh" ||
        { echo "ssh_ts6 did not list the TS6 server's clients" >&2; exit 1; }
    if "$work/examples/ssh_ts6" 127.0.0.1 "$(port_of "ssh")" --fingerprint SHA256:AAAA >/dev/null 2>"$work/ssh-refused"; then
        echo "ssh_ts6 accepted another host key" >&2
        exit 1
    fi
    grep -q "THostKeyError" "$work/ssh-refused" || { echo "ssh_ts6 failed otherwise: $(cat "$work/ssh-refused")" >&2; exit 1; }
fi

echo "== webquery over HTTP and HTTPS"
[ -x "$work/examples/webquery" ] || { echo "webquery was not built (the package has no quorints3_webquery)" >&2; exit 1; }
"$prefix/bin/ts3sim" --port 0 --http-port 0 --https-port 0 >"$work/ts3sim-web.log" 2>&1 &
web_pid=$!
for _ in $(seq 100); do grep -q "https certificate" "$work/ts3sim-web.log" && break; sleep 0.1; done
raw_port=$(sed -n 's/^ts3sim listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/ts3sim-web.log")
http_port=$(sed -n 's/^ts3sim http listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/ts3sim-web.log")
https_port=$(sed -n 's/^ts3sim https listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/ts3sim-web.log")
fingerprint=$(sed -n 's/^ts3sim https certificate \(SHA256:.*\)$/\1/p' "$work/ts3sim-web.log")
exec 3<>"/dev/tcp/127.0.0.1/$raw_port"
printf 'login serveradmin demo-pass\n\ruse sid=1\n\rapikeyadd scope=read lifetime=1\n\rquit\n\r' >&3
key=$(timeout 2 cat <&3 | tr ' \r' '\n\n' | sed -n 's/^apikey=//p' | head -n 1)
exec 3<&-
[ -n "$key" ] || { echo "no API key from apikeyadd" >&2; kill "$web_pid"; exit 1; }
# shellcheck disable=SC2046 # the flags are meant to split
g++ -std=c++20 -Wall -Wextra -Werror examples/webquery.cpp -o "$work/webquery_pc" \
    $(PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name quorints3.pc)")" pkg-config --cflags --libs quorints3_webquery)
over_http=$("$work/webquery_pc" 127.0.0.1 "$http_port" "$key")
over_https=$("$work/examples/webquery" 127.0.0.1 "$https_port" "$key" --https --pin "$fingerprint")
kill "$web_pid" && wait "$web_pid" 2>/dev/null || true
echo "$over_http"
grep -q "Jürgen" <<<"$over_http" || { echo "webquery did not list the demo clients over HTTP" >&2; exit 1; }
grep -q "^dialect ts3$" <<<"$over_http" || { echo "webquery told no dialect" >&2; exit 1; }
# Each front (HTTP, HTTPS) has its own query client for the key: those lines differ.
diff <(grep -v "serveradmin from" <<<"$over_http") <(grep -v "serveradmin from" <<<"$over_https") || { echo "webquery listed other clients over HTTPS" >&2; exit 1; }

echo "== file_transfer"
# Uploads the program itself into channel 1, lists the channel's files, downloads it back and compares.
"$work/examples/file_transfer" 127.0.0.1 "$port" | tee "$work/transfer"
grep -q "^identical" "$work/transfer" || { echo "file_transfer did not get its file back unchanged" >&2; exit 1; }
