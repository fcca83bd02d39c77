#!/usr/bin/env bash
# Builds the fuzz targets of the files the program reads (profiles, settings files, the text file,
# the help file), of the decoder of the printer's language and of the command line's options with clang and libFuzzer (address and
# undefined-behaviour sanitizers) and runs them for the given number of seconds in all (default
# 600), shared among the targets named (default: those in FUZZ_TARGETS, or all of them). Not part of
# the test command. Crashes land in build-fuzz/artifacts/, the growing corpus in build-fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true

scripts/setup.sh clang-14 libclang-rt-14-dev

build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
cmake -S fuzz -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && read -r -a wanted <<< "${FUZZ_TARGETS:-profile_file_fuzzer settings_section_fuzzer settings_values_fuzzer text_labels_fuzzer help_file_fuzzer decoder_fuzzer command_line_fuzzer}"
targets=()
for t in "${wanted[@]}"; do
  [ -x "$build_dir/$t" ] && targets+=("$t")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no such fuzz target: ${wanted[*]}" >&2
  exit 1
fi
share=$(( seconds / ${#targets[@]} ))
[ "$share" -lt 1 ] && share=1

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Short allocation stacks: recording them is most of the sanitizer's cost here; rerun an artifact
# without this for full ones.
export ASAN_OPTIONS="malloc_context_size=5${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
mkdir -p "$build_dir/artifacts"
for t in "${targets[@]}"; do
  corpus="$build_dir/corpus/$t"
  mkdir -p "$corpus"
  # Seeds: the program's own data files and the small texts that the tests use; for the decoder,
  # what the program writes to a printer, and some of it broken.
  if [ "$t" = decoder_fuzzer ]; then
    cp -n fuzz/decoder-seeds/* "$corpus"/ 2>/dev/null || true
    dict=fuzz/decoder.dict
  elif [ "$t" = command_line_fuzzer ]; then
    cp -n fuzz/command-line-seeds/* "$corpus"/ 2>/dev/null || true
    dict=fuzz/command-line.dict
  else
    cp -n data/*.ini data/*.VLT data/*.hlp fuzz/seeds/* "$corpus"/ 2>/dev/null || true
    dict=fuzz/profile.dict
  fi
  echo "== $t for $share s"
  "$build_dir/$t" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -dict="$dict" -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$t-" "$corpus"
done
