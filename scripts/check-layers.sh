#!/usr/bin/env bash
# The layers of the source tree, as the build keeps them: the core (src/radio, src/channels,
# src/freqfile) includes nothing from the faces (src/shell, src/cli), no curses, no termios and
# none of the platform's real implementations (only its interfaces);
# termios is included only by the platform's .cpp files. Prints each include that breaks a rule
# and fails when there is one.
#   scripts/check-layers.sh SRC_DIR
set -uo pipefail

src=${1:?usage: check-layers.sh SRC_DIR}
status=0

report() {
  echo "$1"
  status=1
}

core_dirs=()
for layer in radio channels freqfile; do
  [ -d "$src/$layer" ] && core_dirs+=("$src/$layer")
done
if [ ${#core_dirs[@]} -eq 0 ]; then
  echo "no core sources under $src" >&2
  exit 2
fi

while IFS= read -r hit; do
  report "the core includes a face, curses, termios or a real platform implementation: $hit"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((shell|cli)/|n?curses|ncursesw/|termios|sys/termios|platform/(curses|ncurses_terminal|posix_serial_port|real_file_system|shell_command_runner|system_clock)\.h)' \
  --include='*.cpp' --include='*.h' "${core_dirs[@]}")

while IFS= read -r hit; do
  case "${hit%%:*}" in
    "$src"/platform/*.cpp) ;;
    *) report "termios outside the platform's .cpp files: $hit" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys/)?termios\.h>' \
  --include='*.cpp' --include='*.h' "$src")

[ $status -eq 0 ] && echo "layers kept: ${core_dirs[*]}"
exit $status
