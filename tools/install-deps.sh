#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (a no-op otherwise).
set -euo pipefail

packages=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libicu-dev clang lld-14 libclang-rt-14-dev clang-format libssh-dev openssh-client sshpass
          libcpp-httplib-dev libssl-dev nlohmann-json3-dev libcurl4-openssl-dev
          g++-mingw-w64-x86-64-posix wine64 wine)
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
