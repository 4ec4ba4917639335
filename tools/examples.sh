#!/usr/bin/env bash
# Installs the library from a build tree into a scratch prefix and builds examples/ against the
# installed package, as a user would: once with find_package (CMake) and once with pkg-config.
# Compiles every installed header on its own, runs bot_test (GoogleTest against the installed
# simulator in its own process), then every example against ts3sim on loopback (welcome_bot
# started before its server, on a port that ts3sim takes a moment later).
#   tools/examples.sh BUILD_DIR   (a configured and built tree with the simulator; its installed
#   ts3sim serves the examples)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/examples.sh BUILD_DIR}
work=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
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

echo "== file_transfer"
# Uploads the program itself into channel 1, lists the channel's files, downloads it back and compares.
"$work/examples/file_transfer" 127.0.0.1 "$port" | tee "$work/transfer"
grep -q "^identical" "$work/transfer" || { echo "file_transfer did not get its file back unchanged" >&2; exit 1; }
