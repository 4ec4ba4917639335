#!/usr/bin/env bash
# Installs the Debian packages a task needs when they are missing (a no-op otherwise).
#   tools/install-deps.sh [--demo | --all]
#     --demo  what tools/demo.sh builds: the compiler, CMake, Ninja, ICU (tandrel) and libssh (ts3sim)
#     --all   (the default) everything tools/test.sh, tools/bench.sh and tools/fuzz.sh use besides:
#             GoogleTest, Google Benchmark, clang with its sanitizers and libFuzzer, mingw-w64 and
#             Wine for the Windows stage, Doxygen for the reference, OpenSSH for the SSH checks
set -euo pipefail

demo=(cmake ninja-build g++ pkg-config libicu-dev libssh-dev)
all=("${demo[@]}" make libgtest-dev libgmock-dev libbenchmark-dev clang lld-14 libclang-rt-14-dev clang-format
     openssh-client sshpass g++-mingw-w64-x86-64-posix wine64 wine doxygen graphviz
     libcpp-httplib-dev libssl-dev nlohmann-json3-dev libcurl4-openssl-dev)
case "${1:---all}" in
    --demo) packages=("${demo[@]}") ;;
    --all) packages=("${all[@]}") ;;
    *) echo "usage: tools/install-deps.sh [--demo | --all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "== Installing ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
