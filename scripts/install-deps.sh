#!/usr/bin/env bash
# Installs what building (and, with "test", testing) chanbox needs and is missing.
# As root it runs apt-get; otherwise it prints the exact apt-get line and fails.
set -euo pipefail

purpose=${1:-build}
missing=()

need_command() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_pkgconfig() { pkg-config --exists "$1" 2>/dev/null || missing+=("$2"); }
need_file() { [ -e "$1" ] || missing+=("$2"); }

need_command cmake cmake
need_command g++ g++
need_command make make
need_command pkg-config pkg-config
need_pkgconfig ncursesw libncurses-dev
need_file /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake libgtest-dev
need_file /usr/include/gmock/gmock.h libgmock-dev
need_pkgconfig vterm libvterm-dev
if [ "$purpose" = test ]; then
  need_command rigctl libhamlib-utils
fi
if [ "$purpose" = test ] || [ "$purpose" = fuzz ]; then  # the fuzz targets of make test
  need_command clang++ clang
  need_file /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a libclang-rt-14-dev
fi

[ ${#missing[@]} -eq 0 ] && exit 0

# Keep each package once, in order.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $line
else
  echo "chanbox needs packages that are not installed. Run as root:" >&2
  echo "  sudo apt-get update && sudo $line" >&2
  exit 1
fi
