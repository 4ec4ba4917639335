#!/usr/bin/env bash
# Configures a build tree with Ninja: tools/configure.sh BUILD_DIR [CMAKE_ARGS...]
# Warnings are errors here (QUORIN_WERROR; -DQUORIN_WERROR=OFF among the arguments turns it off):
# every stage of tools/test.sh configures through this script.
# A tree configured earlier with another generator is configured anew from scratch.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
fi
cmake -S . -B "$dir" -G Ninja -DQUORIN_WERROR=ON "$@" >/dev/null
