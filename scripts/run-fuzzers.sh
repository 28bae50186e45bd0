#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a fixed time, seeded from tests/fuzz/corpus.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# FUZZ_RANDOM_SEED=N fixes libFuzzer's seed, so that a short run takes the same path each time.
# New inputs that reach new code are kept in BUILD_DIR/fuzz-corpus/TARGET, so a later run goes
# on from there; an input that breaks a property or crashes is saved in BUILD_DIR/fuzz-findings
# and printed with the report. Exits non-zero when any target found something.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
build=$(cd "$build" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/tests/fuzz/*_fuzzer.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Each target's dictionary and longest input: a frequency file of 99 long lines needs a few KB,
# a typed line or a frame stream far less.
options_for() {
  local dictionaries="$root/tests/fuzz/dictionaries"
  case "$1" in
    frequency_file_fuzzer) echo "-dict=$dictionaries/frequency_file.dict -max_len=8192" ;;
    chirp_csv_fuzzer) echo "-dict=$dictionaries/chirp_csv.dict -max_len=8192" ;;
    settings_file_fuzzer) echo "-dict=$dictionaries/settings_file.dict -max_len=512" ;;
    telnet_stream_fuzzer) echo "-dict=$dictionaries/telnet.dict -max_len=1024" ;;
    answer_line_fuzzer | number_answer_line_fuzzer)
      echo "-dict=$dictionaries/answer_line.dict -max_len=256" ;;
    *) echo "-dict=$dictionaries/civ_frame.dict -max_len=1024" ;;
  esac
}

failed=()
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs"
for target in "${targets[@]}"; do
  binary="$build/$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $target is not built in $build" >&2
    failed+=("$target")
    continue
  fi
  corpus="$build/fuzz-corpus/$target"
  seeds="$root/tests/fuzz/corpus/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  "$binary" -max_total_time="$seconds" ${FUZZ_RANDOM_SEED:+-seed="$FUZZ_RANDOM_SEED"} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$target-" $(options_for "$target") \
    "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds}s, no finding"
  else
    echo "fuzz: $target: FINDING (exit status $status); log $log"
    if grep -q '^\*\*\* property broken' "$log"; then
      grep -A1 '^\*\*\* property broken' "$log" | head -4
    else
      grep -E -A30 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | head -40
    fi
    grep -E "Test unit written to" "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (reproduce: BUILD_DIR/TARGET FILE)" >&2
  exit 1
fi
