#!/usr/bin/env bash
# What a user gets who installs chanbox rather than running it from the build directory:
#   packaging_test.sh install_tree|package|no_test_libraries|install_deps SOURCE_DIR BUILD_DIR
# Each case works in a temporary directory of its own and removes it.
set -euo pipefail

case_name=${1:?case}
source_dir=$(cd "${2:?source dir}" && pwd)
build_dir=$(cd "${3:?build dir}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files a user must find under an installation prefix.
expected_files=(
  bin/chanbox
  bin/chanbox-sim
  share/man/man1/chanbox.1
  share/bash-completion/completions/chanbox
  share/doc/chanbox/README.md
)

# The programs run, the manual page renders without a warning, the completion offers the
# right words: checked on a tree as installed (under PREFIX).
check_tree() {
  local prefix=$1 file
  for file in "${expected_files[@]}"; do
    [ -s "$prefix/$file" ] || fail "$file missing under $prefix"
  done
  local shown
  shown=$("$prefix/bin/chanbox" --version) || fail "$prefix/bin/chanbox --version failed"
  [ "$shown" = "chanbox $version" ] || fail "--version printed \"$shown\""
  "$prefix/bin/chanbox-sim" --help | grep -q 'IC-R7000' || fail "chanbox-sim --help"

  local page=$prefix/share/man/man1/chanbox.1 warnings
  warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") || fail "man -l failed"
  [ -z "$warnings" ] || fail "man warns: $warnings"
  local section
  for section in SYNOPSIS "MENU KEYS" COMMANDS OPTIONS "REMOTE SWITCH" FILES "EXIT STATUS" \
    EXAMPLES "chanbox detect" "chanbox ports"; do
    grep -q "$section" "$work/page.txt" || fail "the manual page has no \"$section\""
  done

  check_completion "$prefix/share/bash-completion/completions/chanbox"
}

# A table of command lines and the words the completion must offer for them.
check_completion() {
  local script=$1
  mkdir -p "$work/files/sub"
  touch "$work/files/a.frq" "$work/files/b.csv" "$work/files/c.txt"
  (
    cd "$work/files"
    # shellcheck disable=SC1090
    source "$script"
    offer() {
      COMP_WORDS=("$@")
      COMP_CWORD=$(($# - 1))
      _chanbox
      printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
    }
    check() {
      local want=$1
      shift
      local got
      got=$(offer "$@")
      [ "$got" = "$want" ] || fail "completion of \"$*\": \"$got\", wanted \"$want\""
    }
    check "backup " chanbox ba
    check "detect " chanbox det
    check "a.frq b.csv sub " chanbox backup ""
    check "a.frq b.csv sub " chanbox show ""
    check "a.frq b.csv sub " chanbox convert ""
    check "a.frq b.csv radio sub " chanbox diff a.frq ""
    check "--quiet " chanbox restore x.csv --q
    check "--partial --port " chanbox backup x.frq --p
    check "--help --port --save " chanbox detect --
    check "1200 " chanbox restore x.frq --baud 12
  )
}

case $case_name in
  install_tree)
    # Through the Makefile, as the README says: PREFIX under DESTDIR.
    make -s -C "$source_dir" install BUILD="$build_dir" DESTDIR="$work/dest" PREFIX=/opt/chanbox \
      >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "make install"; }
    check_tree "$work/dest/opt/chanbox"
    # Nothing outside the prefix.
    extra=$(cd "$work/dest" && find . -mindepth 1 -maxdepth 2 ! -path ./opt ! -path ./opt/chanbox)
    [ -z "$extra" ] || fail "installed outside the prefix: $extra"
    ;;

  package)
    arch=$(dpkg --print-architecture)
    (cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
      { cat "$work/cpack.log" >&2; fail "cpack"; }
    deb=$work/chanbox_${version}_${arch}.deb
    [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"
    info=$(dpkg-deb -I "$deb")
    for field in "Package: chanbox" "Version: $version" "Architecture: $arch" "Section: hamradio"; do
      grep -qx " $field" <<<"$info" || fail "control has no \"$field\": $info"
    done
    grep -q '^ Maintainer: .*<.*@.*>' <<<"$info" || fail "no maintainer: $info"
    grep -q '^ Description: .*IC-R7000' <<<"$info" || fail "no description: $info"
    # The dependencies are the shared libraries' packages, found by dpkg-shlibdeps.
    depends=$(sed -n 's/^ Depends: //p' <<<"$info")
    for library in libc6 libncursesw6 libstdc++6; do
      grep -q "$library" <<<"$depends" || fail "Depends has no $library: $depends"
    done
    contents=$(dpkg-deb -c "$deb")
    for file in "${expected_files[@]}"; do
      grep -q " \./usr/$file\$" <<<"$contents" || fail "package has no /usr/$file"
    done
    dpkg -x "$deb" "$work/root"
    check_tree "$work/root/usr"
    ;;

  no_test_libraries)
    # pkg-config that knows ncurses only, and GoogleTest's CMake package switched off.
    mkdir "$work/pkgconfig"
    cp "$(pkg-config --variable pcfiledir ncursesw)/ncursesw.pc" "$work/pkgconfig/"
    configure() {
      PKG_CONFIG_LIBDIR=$work/pkgconfig PKG_CONFIG_PATH='' \
        cmake -S "$source_dir" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 "$@" >"$work/configure.log" 2>&1
    }
    # The libraries really are out of sight: with the tests on, configuring fails.
    configure -DBUILD_TESTING=ON && fail "configured with the tests although vterm and GTest are hidden"
    rm -rf "$work/build"
    configure -DBUILD_TESTING=OFF --trace-redirect="$work/trace.txt" ||
      { cat "$work/configure.log" >&2; fail "configure without tests"; }
    # Not even looked for: no search for them in the project's own CMake files.
    looked=$(grep -E "^$source_dir/[^(]*\([0-9]+\): *(find_package\( *GTest|pkg_check_modules\(.*vterm)" \
      "$work/trace.txt" || true)
    [ -z "$looked" ] || fail "configure looked for test libraries: $looked"
    cmake --build "$work/build" --target chanbox -j "${JOBS:-4}" >"$work/build.log" 2>&1 ||
      { tail -30 "$work/build.log" >&2; fail "build of chanbox"; }
    "$work/build/chanbox" --version | grep -q "^chanbox $version\$" || fail "built chanbox --version"
    ;;

  install_deps)
    # A machine where dpkg-query knows only some packages, and the user is not root.
    mkdir "$work/bin"
    cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${!#}
case " $FAKE_INSTALLED " in
  *" $package "*) [[ $* == *Depends* ]] && echo "clang-16 (>= 16~)" || echo installed ;;
  *) exit 1 ;;
esac
EOF
    printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || /usr/bin/id "$@"\n' >"$work/bin/id"
    chmod +x "$work/bin/dpkg-query" "$work/bin/id"
    deps() { FAKE_INSTALLED=$1 PATH="$work/bin:$PATH" bash "$source_dir/scripts/install-deps.sh" "$2" 2>&1; }
    base="cmake g++ make pkg-config libncurses-dev"
    testing="libgtest-dev libgmock-dev libvterm-dev clang libhamlib-utils dpkg-dev groff-base man-db strace"
    out=$(deps "$base" build) || fail "build with everything installed: $out"
    out=$(deps "cmake g++ make" build) && fail "nothing missing reported: $out"
    grep -qx '  sudo apt-get update && sudo apt-get install -y pkg-config libncurses-dev' <<<"$out" ||
      fail "build line: $out"
    out=$(deps "$base $testing" test) && fail "missing clang runtime not reported: $out"
    grep -qx '  sudo apt-get update && sudo apt-get install -y libclang-rt-16-dev' <<<"$out" ||
      fail "the clang runtime must match the installed clang 16: $out"
    out=$(deps "$base $testing libclang-rt-16-dev" test) || fail "test with everything: $out"
    ;;

  *)
    fail "unknown case $case_name"
    ;;
esac
echo "PASS: $case_name"
