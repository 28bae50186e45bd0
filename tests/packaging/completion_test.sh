#!/usr/bin/env bash
# The bash completion of chanbox and chanbox-sim, as bash calls it with bash-completion loaded: a
# typed line becomes COMP_LINE and COMP_POINT (the cursor at its end), and COMP_WORDS and
# COMP_CWORD split at the blanks and at the word-break characters (= and : among them) the way
# bash splits them; what is offered is COMPREPLY, which replaces the text after the last break
# character.
#   completion_test.sh COMPLETION_FILE [CHANBOX_SIM [CHANBOX [BASH_COMPLETION]]]
# With CHANBOX_SIM (the program), the options offered are checked against its --help; with
# CHANBOX, each command's against "chanbox help COMMAND". BASH_COMPLETION is bash-completion's
# main script (default: where Debian installs it).
set -uo pipefail

script=$(cd "$(dirname "${1:?completion file}")" && pwd)/$(basename "$1")
sim_program=
[ -z "${2:-}" ] || sim_program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
chanbox_program=
[ -z "${3:-}" ] || chanbox_program=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
helpers=${4:-/usr/share/bash-completion/bash_completion}
if [ ! -r "$helpers" ]; then
  echo "FAIL: bash-completion is not installed ($helpers): the completion is built on it" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/files/sub" "$work/files/my dir"
touch "$work/files/"{a.frq,b.csv,c.txt,LOUD.FRQ,"my file.frq","my list.csv","my notes.txt"}
cd "$work/files" || exit 1
# bash-completion as an interactive shell has it, then the file under test.
# shellcheck disable=SC1090
source "$helpers"
# shellcheck disable=SC1090
source "$script"
# Outside a completion bash has no compopt: this one notes what the completion asks of readline.
compopt() {
  local IFS=' '
  asked+=" $*"
}
default_breaks=$COMP_WORDBREAKS

# COMP_WORDS and COMP_CWORD for the typed line, as bash makes them: blanks end a word, a run of
# word-break characters is a word of its own, quotes and backslashes keep what they quote in
# the word; a blank at the end starts the empty word under the cursor.
split_like_bash() {
  local line=$1 breaks=${COMP_WORDBREAKS//[[:space:]\"\']/} c i word='' kind='' quote=''
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ -n $quote ]]; then
      word+=$c
      [[ $c == "$quote" ]] && quote=''
      continue
    fi
    if [[ $c == [[:blank:]] ]]; then
      [[ -n $kind ]] && COMP_WORDS+=("$word")
      word='' kind=''
      continue
    fi
    if [[ $breaks == *"$c"* ]]; then
      if [[ $kind == word ]]; then COMP_WORDS+=("$word") && word=''; fi
      kind='break'
      word+=$c
      continue
    fi
    if [[ $kind == break ]]; then COMP_WORDS+=("$word") && word=''; fi
    kind=word
    if [[ $c == "\\" ]]; then
      word+=$c${line:i+1:1}
      i=$((i + 1))
    else
      [[ $c == [\"\'] ]] && quote=$c
      word+=$c
    fi
  done
  COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
}

# The words offered for a typed line (the cursor at its end), sorted, one space after each; the
# options asked of readline in $asked.
offer() {
  local function=$1
  asked=
  COMP_LINE=$2
  COMP_POINT=${#COMP_LINE}
  split_like_bash "$COMP_LINE"
  COMPREPLY=()
  "$function"
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  [ "${#COMPREPLY[@]}" -gt 0 ] || offered=
}
# check FUNCTION "WANTED" "TYPED": what FUNCTION offers for the typed line is WANTED.
check() {
  offer "$1" "$3"
  [ "$offered" = "$2" ] || fail "$1 for \"$3\": \"$offered\", wanted \"$2\""
}
chanbox() { check _chanbox "$1" "chanbox $2"; }
sim() { check _chanbox_sim "$1" "chanbox-sim $2"; }
commands="backup convert detect diff help models ports restore show "
receiver_commands="backup detect diff help restore "

# The commands and their options.
chanbox "backup " "ba"
chanbox "detect " "det"
chanbox "$commands" ""
chanbox "--address --baud --help --model --port --quiet --simulate --trace --version " "--"
chanbox "--quiet " "restore x.csv --q"
chanbox "--partial --port " "backup x.frq --p"
chanbox "--address --help --model --port --save --simulate --trace " "detect --"
# Each command's options, the global ones it takes among them.
chanbox "--address --baud --help --memories --model --partial --port --quiet --scan-only --simulate --trace " \
  "backup x.frq --"
chanbox "--simulate " "restore x.frq --sim"
chanbox "--changed " "restore x.frq --ch"
chanbox "--memories " "diff a.frq radio --me"
chanbox "" "restore x.frq --memories "
chanbox "--simulate " "detect --sim"
chanbox "--trace " "diff a.frq radio --tr"
chanbox "" "show a.frq --sim"
chanbox "" "convert a.csv b.frq --sim"
chanbox "" "ports --tr"
chanbox "1200 " "restore x.frq --baud 12"
chanbox "115200 " "backup x.frq --baud 11"
# The models after --model; the options that choose the receiver take a value.
chanbox "IC-R7000 IC-R71 IC-R7100 IC-R75 " "backup x.csv --model IC-R7"
chanbox "IC-R8500 IC-R8600 " "restore x.csv --model IC-R8"
chanbox "backup convert detect diff help restore show " "--model IC-R7100 "
chanbox "$receiver_commands" "--address 36 "
# After the files a command takes, only its options.
chanbox "--help --model --offset --renumber " "show a.frq "
chanbox "--help --model --offset --renumber " "convert a.frq b.csv "
# help takes one command.
chanbox "backup convert detect diff models ports restore show " "help "
chanbox "restore " "help re"
chanbox "" "help restore "
# The cursor past the last word, as some callers give it: the commands in the help's order.
COMP_LINE='chanbox' COMP_POINT=7 COMP_WORDS=(chanbox) COMP_CWORD=1 COMPREPLY=()
_chanbox
[ "${COMPREPLY[*]}" = "backup restore show diff convert ports detect models help" ] ||
  fail "chanbox with the cursor after it: \"${COMPREPLY[*]}\""

# After the options that may come before one, only the commands that take them: --simulate,
# --port and --trace go with backup, restore, diff and detect, --baud and --quiet not with
# detect; none with show, convert or ports.
chanbox "$receiver_commands" "--port /dev/ttyUSB0 "
chanbox "$receiver_commands" "-p /dev/ttyUSB0 "
chanbox "backup diff help restore " "--baud 1200 "
chanbox "$receiver_commands" "--simulate "
chanbox "backup diff help restore " "--quiet --simulate "
chanbox "$receiver_commands" "--trace backup "
chanbox "restore " "--port /dev/ttyUSB0 --baud 1200 --trace t.log --quiet re"
chanbox "$receiver_commands" "--port=/dev/ttyUSB0 "
chanbox "--partial --port " "--trace t.log backup a.frq --p"
chanbox "help " "--simulate he"
chanbox "" "--simulate sh"
# --port and --simulate are two ways of naming the receiver: one is offered after the other.
chanbox "--simulate " "--sim"
chanbox "" "--port /dev/ttyUSB0 --sim"
# A global option's value is no command's file.
chanbox "LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv sub " "--trace t backup "

# Channel files (either letter case) and directories; names with spaces stay whole, and
# readline is told they are file names (it quotes them, a directory gets its slash).
files="LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv sub "
chanbox "$files" "backup "
chanbox "$files" "show "
chanbox "$files" "convert "
chanbox "LOUD.FRQ a.frq b.csv my dir my file.frq my list.csv radio sub " "diff a.frq "
chanbox "my dir my file.frq my list.csv " "backup my"
[[ $asked == *"-o filenames"* ]] || fail "file names completed without -o filenames: \"$asked\""
offer _chanbox "chanbox backup my"
if [ "${#COMPREPLY[@]}" != 3 ] || [ "${COMPREPLY[*]}" = "${COMPREPLY[*]// /}" ]; then
  fail "names with spaces split: ${COMPREPLY[*]}"
fi
# Typed with a backslash, in quotes, or with a quote still open: readline tells bash how the
# word was quoted, which only an interactive shell on a terminal has, so these are typed into
# one (script(1) gives it the terminal; the line is complete before the shell reads it).
in_real_bash() {
  local want=$1 typed=$2 got
  rm -f "$work/offered"
  printf '%s\n' "source '$helpers'; source '$script'" \
    "_probe() { _chanbox; printf '%s\n' \"\${COMPREPLY[@]}\" | LC_ALL=C sort > '$work/offered'; }" \
    'complete -F _probe chanbox' >"$work/bashrc"
  printf '%s\t\nexit\n' "chanbox $typed" |
    INPUTRC=/dev/null timeout 20 script -qec "bash --rcfile '$work/bashrc' -i" /dev/null \
      >/dev/null 2>&1
  got=$(tr '\n' ' ' <"$work/offered" 2>/dev/null)
  [ "$got" = "$want" ] || fail "bash on a terminal for \"chanbox $typed\": \"$got\", wanted \"$want\""
}
in_real_bash "my file.frq " 'backup my\ f'
in_real_bash "my file.frq " "backup 'my f"
in_real_bash "my list.csv " 'backup "my l'
chanbox "my file.frq " "backup 'my f"
chanbox "my dir my file.frq my list.csv my notes.txt " "--trace my"

# --option=VALUE: bash gives "--backup" "=" "my", and only "my" is replaced.
chanbox "my dir my file.frq my list.csv " "restore a.frq --backup=my"
chanbox "$files" "restore a.frq --backup="
chanbox "115200 1200 19200 " "--baud=1"
# With = not a word-break character the word is whole, and so is what replaces it.
COMP_WORDBREAKS=${default_breaks//=/}
chanbox "--backup=my dir --backup=my file.frq --backup=my list.csv " "restore a.frq --backup=my"
chanbox "--baud=115200 --baud=1200 --baud=19200 " "backup x.frq --baud=1"
COMP_WORDBREAKS=$default_breaks

# --port: the serial devices there are, and a network port's beginnings.
devices=
for device in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA* /dev/ttyS*; do
  [[ -e $device ]] && devices+="$device"$'\n'
done
all_ports=$(printf '%s' "$devices" | { cat; printf 'rfc2217://\ntcp://\n'; } | LC_ALL=C sort | tr '\n' ' ')
tty_ports=$(printf '%s' "$devices" | grep '^/dev/tty' | LC_ALL=C sort | tr '\n' ' ' || true)
chanbox "$all_ports" "--port "
chanbox "$all_ports" "--port="
chanbox "$tty_ports" "--port=/dev/tty"
chanbox "$tty_ports" "backup x.frq -p /dev/tty"
chanbox "rfc2217:// " "--port rf"
[[ $asked == *"-o nospace"* ]] || fail "no -o nospace after rfc2217://: \"$asked\""
chanbox "tcp:// " "detect --port=t"
# "tcp:" ends before the colon for readline: only what follows it is replaced.
chanbox "// " "--port tcp:"
chanbox "" "--port tcp://localhost"
# A path outside /dev, such as the link chanbox-sim --link keeps.
chanbox "./my dir ./my file.frq ./my list.csv ./my notes.txt " "--port ./my"

# A blank after --port= ends the option's value: the commands that take it.
chanbox "$receiver_commands" "--port= "

# Nothing typed is run: a word with a command substitution is only text.
chanbox "" "backup \$(touch $work/ran)"
chanbox "" "backup \`touch $work/ran\`"
[ ! -e "$work/ran" ] || fail "the completion ran a command from the typed word"

# chanbox-sim: its options, with the files and speeds their values take.
sim "--blank --blank-reads-zero " "--bla"
sim "--hangup-after-every --hangup-after-frames --hangup-pause-ms --help " "--h"
sim "--silent --silent-after-frames --silent-with-echo " "--pace --sil"
sim "--version " "--vers"
sim "LOUD.FRQ a.frq my dir my file.frq sub " "--memories "
sim "my dir my file.frq " "--memories=my"
COMP_WORDBREAKS=${default_breaks//=/}
sim "--memories=my dir --memories=my file.frq " "--memories=my"
COMP_WORDBREAKS=$default_breaks
sim "my dir my file.frq my list.csv my notes.txt " "--dump-memories my"
sim "9600 " "--baud 9"
sim "before-answer " "--stray-position=before-a"
sim "" "--drop-every "
# Every option of chanbox-sim --help is offered, and no other.
if [ -n "$sim_program" ]; then
  sim "$("$sim_program" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | tr '\n' ' ')" \
    "--"
fi

# Every option of a command's help is offered after the command, and no other.
if [ -n "$chanbox_program" ]; then
  for command in backup restore show diff convert ports detect models; do
    # The options the help lists, one a line in its first column ("  -p, --port DEVICE").
    wanted=$("$chanbox_program" help "$command" | grep -oE -- '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' |
      grep -o -- '--[a-z-]*' | LC_ALL=C sort -u | tr '\n' ' ')
    files=a.frq
    [ "$command" = ports ] || [ "$command" = detect ] || [ "$command" = models ] && files=
    [ "$command" = diff ] || [ "$command" = convert ] && files="a.frq b.csv"
    chanbox "$wanted" "$command $files --"
  done
  # The commands offered after a global option are those whose help lists it.
  for option in --port --baud --model --address --simulate --quiet --trace; do
    wanted=
    for command in backup convert detect diff models ports restore show; do
      "$chanbox_program" help "$command" | grep -qE -- "^ +(-[a-zA-Z], )?$option( |\$)" &&
        wanted+="$command "
    done
    value=
    [ "$option" = --simulate ] || [ "$option" = --quiet ] || value=x
    # help takes them all; sorted among the others.
    # shellcheck disable=SC2086  # the command names hold no blanks
    wanted=$(printf '%s\n' $wanted help | LC_ALL=C sort | tr '\n' ' ')
    chanbox "$wanted" "$option $value "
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
