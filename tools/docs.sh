#!/usr/bin/env bash
# Builds the library's HTML reference with Doxygen from the installed interface headers, the README
# as its main page and examples/ as its example pages, into build/docs/docs/html (index.html).
# Fails on any Doxygen warning: a public declaration without documentation, a @param that names no
# parameter, a broken reference.
#   tools/docs.sh [BUILD_DIR]    (default build/docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/docs}
# Only configured: the reference needs the header lists, not a compiled library.
cmake -S . -B "$build" -G Ninja -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_TOOL=OFF -DQUORIN_BUILD_SIMULATOR=ON \
    -DQUORIN_INSTALL=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
if ! cmake --build "$build" --target docs; then
    cat "$build/docs/warnings.log" >&2 || true
    echo "the reference has warnings (above); each is an undocumented or wrongly documented declaration" >&2
    exit 1
fi
if [ -s "$build/docs/warnings.log" ]; then
    cat "$build/docs/warnings.log" >&2
    exit 1
fi
echo "reference: $build/docs/html/index.html"
