#!/usr/bin/env bash
# Coverage-guided fuzzing (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer,
# clang) of every text and file the plug-in reads, in its own build folder, build-fuzz/.
#   scripts/fuzz.sh                               lists the targets, one a line
#   scripts/fuzz.sh TARGET [SECONDS [OPTION...]]  builds every target, then runs TARGET for
#                                                 SECONDS (default 60), with any further
#                                                 libFuzzer options (-runs=N, -jobs=N, ...)
# The exit status is non-zero when the run found a fault (crash, sanitizer report, leak,
# hang, broken property); the input that shows it is left in build-fuzz/findings/TARGET/.
# Once fixed, keep it as a regression case in tests/fuzz/regressions/TARGET/, which the
# normal test command replays. New inputs the fuzzer finds go to build-fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets are the ones tests/fuzz/CMakeLists.txt declares.
mapfile -t targets < <(sed -n 's/^mx_fuzz_target(\([a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
if [ $# -eq 0 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
target=$1
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
if ! printf '%s\n' "${targets[@]}" | grep -qx -- "$target"; then
  echo "no fuzz target '$target'; the targets are:" >&2
  printf '  %s\n' "${targets[@]}" >&2
  exit 2
fi

bash scripts/setup.sh
dir=build-fuzz
mkdir -p "$dir"
# Runs side by side share one build; the first builds, the others wait for it.
(
  flock 9
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DMX_FUZZ=ON -DMX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" --target mx_fuzz -j "$(nproc)"
) 9>"$dir/.build-lock"

# Absolute, as a target may change its working folder.
corpus=$PWD/$dir/corpus/$target
findings=$PWD/$dir/findings/$target
mkdir -p "$corpus" "$findings"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
"$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus" "$PWD/tests/fuzz/corpus/$target" "$PWD/tests/fuzz/regressions/$target" ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz target $target found a fault; its input is in $findings/ (keep it in tests/fuzz/regressions/$target/ once fixed)" >&2
fi
exit "$status"
