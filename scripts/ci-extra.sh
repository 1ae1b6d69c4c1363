#!/usr/bin/env bash
# The checks CI runs besides ./test.sh: the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then each fuzz target built with clang (build-fuzz/) and run briefly over its seed corpus.
# Arguments choose the parts: "asan", "fuzz" (default: both).
#
# Environment: NV_JOBS (parallel build and test jobs, default: the processor count), NV_FUZZ_RUNS (inputs each
# fuzz target tries beyond its corpus, default 2000) and NV_FUZZ_SECONDS (the time limit of each, default 30).
# A fuzz run writes what it finds to a scratch folder under build-fuzz/, never into fuzz/corpus/; a crash
# leaves its input in build-fuzz/findings/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${NV_JOBS:-$(nproc)}
runs=${NV_FUZZ_RUNS:-2000}
seconds=${NV_FUZZ_SECONDS:-30}
parts=" ${*:-asan fuzz} "

scripts/setup-debian.sh clang libclang-rt-14-dev

if [[ $parts == *" asan "* ]]; then
  # The suite under the sanitizers. The package tests configure and build the library once more as an outside
  # program would, which the plain suite already checks; under the sanitizers they would only add time.
  cmake -S . -B build-asan -G Ninja -DNV_SANITIZE=ON -DNV_BUILD_BENCH=OFF > /dev/null
  cmake --build build-asan --parallel "$jobs"
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 600 --label-exclude package
  echo "ci-extra: sanitizer suite done after ${SECONDS} s"
fi

if [[ $parts == *" fuzz "* ]]; then
  # The fuzz targets, each with the dictionary it reads best with (none: empty). A target's seeds are in
  # fuzz/corpus/<target without "Fuzz">/, its input size limit in fuzz/<target>.options.
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DNV_BUILD_FUZZ=ON -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCH=OFF \
    -DNV_BUILD_APPS=OFF -DNV_INSTALL=OFF > /dev/null
  targets=(ComponentStreamFuzz:ComponentStream.dict
           SheetBlockFuzz:SheetStream.dict
           SheetStreamFuzz:SheetStream.dict
           SheetRenderFuzz:SheetStream.dict
           SheetApiFuzz:
           CsvReadFuzz:
           XlsxReadFuzz:Xlsx.dict)
  names=()
  for entry in "${targets[@]}"; do names+=("${entry%%:*}"); done
  cmake --build build-fuzz --parallel "$jobs" --target "${names[@]}"

  mkdir -p build-fuzz/findings
  for entry in "${targets[@]}"; do
    IFS=: read -r name dict <<< "$entry"
    corpus=fuzz/corpus/${name%Fuzz}
    scratch=build-fuzz/scratch/$name
    rm -rf "$scratch"
    mkdir -p "$scratch"
    args=(-runs="$runs" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048
          -artifact_prefix=build-fuzz/findings/"$name"- -print_final_stats=1)
    [ -n "$dict" ] && args+=(-dict=fuzz/"$dict")
    if [ -f fuzz/"$name".options ]; then
      max_len=$(sed -n 's/^max_len *= *//p' fuzz/"$name".options)
      [ -n "$max_len" ] && args+=(-max_len="$max_len")
    fi
    folders=("$scratch")
    [ -d "$corpus" ] && folders+=("$corpus")
    echo "== $name"
    log=build-fuzz/scratch/$name.log
    if ! build-fuzz/fuzz/"$name" "${args[@]}" "${folders[@]}" > "$log" 2>&1; then
      tail -n 60 "$log" >&2
      echo "$name failed; its input is in build-fuzz/findings/" >&2
      exit 1
    fi
    grep -E "^Done [0-9]+ runs|^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true
  done
fi
echo "ci-extra:${parts%" "} passed in ${SECONDS} s"
