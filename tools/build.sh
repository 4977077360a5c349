#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/, then starts the program ("run")
# or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev libqt6printsupport6 libqcustomplot-dev
          qt6-translations-l10n zlib1g-dev libisal-dev libsqlite3-dev fonts-liberation poppler-utils)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRK_WERROR=ON
cmake --build build

case "${1:-}" in
    run) exec ./build/vrkarchive ;;
    test) ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
