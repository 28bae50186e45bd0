#!/usr/bin/env bash
# The bash completion of chanbox and chanbox-sim, as bash calls it: COMP_WORDS split at the
# word-break characters (= and : among them) the way bash splits a typed line, COMP_CWORD the
# word under the cursor; what is offered is COMPREPLY, which replaces the text after the last
# break character.
#   completion_test.sh COMPLETION_FILE [CHANBOX_SIM [CHANBOX]]
# With CHANBOX_SIM (the program), the options offered are checked against its --help; with
# CHANBOX, each command's against "chanbox help COMMAND".
set -euo pipefail

script=$(cd "$(dirname "${1:?completion file}")" && pwd)/$(basename "$1")
sim_program=
[ -z "${2:-}" ] || sim_program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
chanbox_program=
[ -z "${3:-}" ] || chanbox_program=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/files/sub" "$work/files/my dir"
touch "$work/files/"{a.frq,b.csv,c.txt,LOUD.FRQ,"my file.frq","my list.csv","my notes.txt"}
cd "$work/files"
# shellcheck disable=SC1090
source "$script"
# Outside a completion bash has no compopt: this one notes what the completion asks of readline.
compopt() { asked+=" $*"; }

# The words offered for a command line given as bash's COMP_WORDS (the last word under the
# cursor), sorted, one space after each; the options asked of readline in $asked.
offer() {
  local function=$1
  shift
  asked=
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  "$function"
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  [ "${#COMPREPLY[@]}" -gt 0 ] || offered=
}
# check FUNCTION "WANTED" WORD...: what FUNCTION offers is WANTED.
check() {
  local function=$1 want=$2
  shift 2
  offer "$function" "$@"
  [ "$offered" = "$want" ] || fail "$function for \"$*\": \"$offered\", wanted \"$want\""
}
chanbox() { check _chanbox "$@"; }
sim() { check _chanbox_sim "$@"; }
commands="backup convert detect diff help ports restore show "

unset COMP_LINE
# The commands and their options.
chanbox "backup " chanbox ba
chanbox "detect " chanbox det
chanbox "$commands" chanbox ""
chanbox "--baud --help --port --quiet --simulate --trace --version " chanbox --
chanbox "--quiet " chanbox restore x.csv --q
chanbox "--partial --port " chanbox backup x.frq --p
chanbox "--help --port --save --simulate --trace " chanbox detect --
# Each command's options, the global ones it takes among them.
chanbox "--baud --help --partial --port --quiet --scan-only --simulate --trace " chanbox backup x.frq --
chanbox "--simulate " chanbox restore x.frq --sim
chanbox "--trace " chanbox diff a.frq radio --tr
chanbox "" chanbox show a.frq --sim
chanbox "" chanbox ports --tr
chanbox "1200 " chanbox restore x.frq --baud 12
# After the files a command takes, only its options.
chanbox "--help --offset --renumber " chanbox show a.frq ""
chanbox "--help --offset --renumber " chanbox convert a.frq b.csv ""
# help takes one command.
chanbox "backup convert detect diff ports restore show " chanbox help ""
chanbox "restore " chanbox help re
chanbox "" chanbox help restore ""
# The cursor past the last word, as some callers give it.
COMP_WORDS=(chanbox)
COMP_CWORD=1
_chanbox
[ "${COMPREPLY[*]}" = "backup restore show diff convert ports detect help" ] ||
  fail "chanbox with the cursor after it: \"${COMPREPLY[*]}\""

# The commands after the options that may come before one, values and all.
chanbox "$commands" chanbox --port /dev/ttyUSB0 ""
chanbox "$commands" chanbox -p /dev/ttyUSB0 ""
chanbox "$commands" chanbox --baud 1200 ""
chanbox "$commands" chanbox --simulate ""
chanbox "$commands" chanbox --quiet --simulate ""
chanbox "$commands" chanbox --trace backup ""
chanbox "restore " chanbox --port /dev/ttyUSB0 --baud 1200 --trace t.log --quiet re
chanbox "$commands" chanbox --port = /dev/ttyUSB0 ""
chanbox "--partial --port " chanbox --trace t.log backup a.frq --p
# A global option's value is no command's file.
chanbox "LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv sub " chanbox --trace t backup ""

# Channel files (either letter case) and directories; names with spaces stay whole, and
# readline is told they are file names (it quotes them, a directory gets its slash).
files="LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv sub "
chanbox "$files" chanbox backup ""
chanbox "$files" chanbox show ""
chanbox "$files" chanbox convert ""
chanbox "LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv radio sub " chanbox diff a.frq ""
chanbox "my dir my file.frq my list.csv " chanbox backup my
[[ $asked == *"-o filenames"* ]] || fail "file names completed without -o filenames: \"$asked\""
offer _chanbox chanbox backup my
if [ "${#COMPREPLY[@]}" != 3 ] || [ "${COMPREPLY[*]}" = "${COMPREPLY[*]// /}" ]; then
  fail "names with spaces split: ${COMPREPLY[*]}"
fi
# Typed with a backslash, in quotes, or with a quote still open.
chanbox "my file.frq " chanbox backup 'my\ f'
chanbox "my file.frq " chanbox backup "'my f"
chanbox "my list.csv " chanbox backup '"my l'
chanbox "my dir my file.frq my list.csv my notes.txt " chanbox --trace my

# --option=VALUE: bash gives "--backup" "=" "my", and only "my" is replaced.
chanbox "my dir my file.frq my list.csv " chanbox restore a.frq --backup = my
chanbox "$files" chanbox restore a.frq --backup =
chanbox "1200 19200 " chanbox --baud = 1
# With = not a word-break character the word is whole, and so is what replaces it.
chanbox "--backup=my dir --backup=my file.frq --backup=my list.csv " chanbox restore a.frq --backup=my
chanbox "--baud=1200 --baud=19200 " chanbox backup x.frq --baud=1

# --port: the serial devices there are, and a network port's beginnings.
devices=
for device in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA* /dev/ttyS*; do
  [[ -e $device ]] && devices+="$device"$'\n'
done
all_ports=$(printf '%s' "$devices" | { cat; printf 'rfc2217://\ntcp://\n'; } | LC_ALL=C sort | tr '\n' ' ')
tty_ports=$(printf '%s' "$devices" | grep '^/dev/tty' | LC_ALL=C sort | tr '\n' ' ' || true)
chanbox "$all_ports" chanbox --port ""
chanbox "$all_ports" chanbox --port =
chanbox "$tty_ports" chanbox --port = /dev/tty
chanbox "$tty_ports" chanbox backup x.frq -p /dev/tty
chanbox "rfc2217:// " chanbox --port rf
[[ $asked == *"-o nospace"* ]] || fail "no -o nospace after rfc2217://: \"$asked\""
chanbox "tcp:// " chanbox detect --port = t
# "tcp:" is a word of its own before the colon: only what follows it is replaced.
chanbox "// " chanbox --port tcp :
chanbox "" chanbox --port tcp : //localhost
# A path outside /dev, such as the link chanbox-sim --link keeps.
chanbox "./my dir ./my file.frq ./my list.csv ./my notes.txt " chanbox --port ./my

# Where readline knows where the words stood (COMP_LINE), a blank ends the option's value.
COMP_LINE='chanbox --port= ' chanbox "$commands" chanbox --port = ""
unset COMP_LINE

# Nothing typed is run: a word with a command substitution is only text.
chanbox "" chanbox backup "\$(touch $work/ran)"
chanbox "" chanbox backup "\`touch $work/ran\`"
[ ! -e "$work/ran" ] || fail "the completion ran a command from the typed word"

# chanbox-sim: its options, with the files and speeds their values take.
sim "--blank --blank-reads-zero " chanbox-sim --bla
sim "--hangup-after-every --hangup-after-frames --hangup-pause-ms --help " chanbox-sim --h
sim "--silent --silent-after-frames --silent-with-echo " chanbox-sim --pace --sil
sim "LOUD.FRQ a.frq my dir my file.frq sub " chanbox-sim --memories ""
sim "my dir my file.frq " chanbox-sim --memories = my
sim "--memories=my dir --memories=my file.frq " chanbox-sim --memories=my
sim "my dir my file.frq my list.csv my notes.txt " chanbox-sim --dump-memories my
sim "9600 " chanbox-sim --baud 9
sim "" chanbox-sim --drop-every ""
# Every option of chanbox-sim --help is offered, and no other.
if [ -n "$sim_program" ]; then
  sim "$("$sim_program" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | tr '\n' ' ')" \
    chanbox-sim --
fi

# Every option of a command's help is offered after the command, and no other.
if [ -n "$chanbox_program" ]; then
  for command in backup restore show diff convert ports detect; do
    # The options the help lists, one a line in its first column ("  -p, --port DEVICE").
    wanted=$("$chanbox_program" help "$command" | grep -oE -- '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' |
      grep -o -- '--[a-z-]*' | LC_ALL=C sort -u | tr '\n' ' ')
    files=a.frq
    [ "$command" = ports ] || [ "$command" = detect ] && files=
    [ "$command" = diff ] || [ "$command" = convert ] && files="a.frq b.csv"
    # shellcheck disable=SC2086  # the file names hold no blanks
    chanbox "$wanted" chanbox "$command" $files --
  done
fi

# The programs' completions are registered by that one file.
complete -p chanbox | grep -q -- '-F _chanbox chanbox$' || fail "chanbox has no completion"
complete -p chanbox-sim | grep -q -- '-F _chanbox_sim chanbox-sim$' || fail "chanbox-sim has none"

if [ "$failures" -gt 0 ]; then
  echo "FAIL: $failures completion checks" >&2
  exit 1
fi
echo "PASS: completion"
