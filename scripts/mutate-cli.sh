#!/usr/bin/env bash
# Plants faults in the command line, one at a time, and tells which of them its tests catch: each
# fault is a one-line change made with sed on a source file, the command line's tests are rebuilt
# and run, and the file is put back. A fault whose change does not apply, or that does not build,
# is reported as such and counts as not caught. Not part of the test command; it rebuilds the
# command line several times.
#
#   scripts/mutate-cli.sh              (the build folder is build/, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"

# file @ sed expression @ what the fault does
faults=(
  "src/cli/SendReport.cpp@s/return ExitPortFailed;/status = ExitRefused;/@a printer that failed exits 2 like a file"
  "src/cli/SendReport.cpp@s/return record.failure ? ExitRefused : status;/return status;/@a record that failed still exits 0"
  "src/cli/SendReport.cpp@s/object.insert(QStringLiteral(\"recorded\"), printer.took());/object.insert(QStringLiteral(\"recorded\"), true);/@JSON says every printer holds the record"
  "src/cli/SendReport.cpp@s/if (waitsForRestart(printer))/if (!waitsForRestart(printer))/@JSON's restartNeeded turned round"
  "src/cli/SendReport.cpp@s/QStringLiteral(\": wrote \") : QStringLiteral(\": sent \")/QStringLiteral(\": sent \") : QStringLiteral(\": wrote \")/@sent and wrote swapped in the result line"
  "src/cli/SendRecord.cpp@s/if (!printer.took() || printer.outsideThePortList())/if (printer.outsideThePortList())/@a port that failed is recorded"
  "src/cli/SendRecord.cpp@s/printer.isFile() ? QStringLiteral(\"FILE\")/printer.isFile() ? printer.target.given/@an output file is recorded by its path"
  "src/cli/SendRecord.cpp@s/if (std::none_of(/if (false \&\& std::none_of(/@settings recorded when no printer took them"
  "src/cli/Options.cpp@s/if (!ok || n < 1)/if (!ok || n < 0)/@--jobs 0 accepted"
  "src/cli/ChosenSettings.cpp@s/assignment.mid(equals + 1).trimmed()/assignment.mid(equals + 1)/@--set keeps the blanks around a value"
  "src/cli/SendTargets.cpp@s/if (seen.contains(where))/if (false \&\& seen.contains(where))/@a port given twice is sent to twice"
  "src/cli/SendTargets.cpp@s/const QString upper = given.toUpper();/const QString upper = given;/@port names only in upper case"
  "src/cli/SendRun.cpp@s/return output.choice == OutputRequest::Choice::Port \&\& output.port.startsWith/return false \&\& output.port.startsWith/@a device path goes through the port map"
  "src/cli/PrinterJobs.cpp@s/    if (!fix)\$/    if (false)/@values out of their limits are sent"
  "src/cli/PrinterJobs.cpp@s/{sentString(job)}, job == Job::Main)/{sentString(job)}, false)/@the main apply skips the spool rules"
)

tests_binary="$build_dir/tests/cli_tests"
build_tests() { cmake --build "$build_dir" -j "$(nproc)" --target cli_tests >/dev/null 2>&1; }

cmake -S . -B "$build_dir" >/dev/null
if ! build_tests; then
  echo "the command line's tests do not build as they are" >&2
  exit 1
fi

work="$(mktemp -d)"
current=""
restore() {
  if [ -n "$current" ]; then
    cp "$work/original" "$current"
    current=""
  fi
}
cleanup() {
  restore
  rm -rf "$work"
}
trap cleanup EXIT

caught=0
printf '%-3s %-52s %s\n' "" "fault" "result"
for i in "${!faults[@]}"; do
  IFS='@' read -r file expression what <<< "${faults[$i]}"
  cp "$file" "$work/original"
  current="$file"
  sed -i -e "$expression" "$file"
  if cmp -s "$file" "$work/original"; then
    result="NOT PLANTED (the line is gone)"
  elif ! build_tests; then
    result="does not build"
  elif QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$tests_binary" --gtest_brief=1 >"$work/run.log" 2>&1; then
    result="SURVIVED"
  else
    failed=$(grep -c '^\[  FAILED  \].*ms)$' "$work/run.log" || true)
    result="caught ($failed tests failed)"
    caught=$((caught + 1))
  fi
  restore
  printf '%-3s %-52s %s\n' "$((i + 1))" "$what" "$result"
done
echo "caught $caught of ${#faults[@]}"
build_tests
