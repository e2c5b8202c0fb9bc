#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for the given number of seconds
# (default 10: a smoke run; `make fuzz` passes a longer time). Fails when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
cmake -S . -B build/fuzz -G Ninja -Wno-dev -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for target in fuzz_project_archive fuzz_decompress_entry fuzz_settings_reader; do
  if ! cmake --build build/fuzz --target "$target" >build/fuzz/build.log 2>&1; then
    tail -n 40 build/fuzz/build.log
    exit 1
  fi
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  if [ "$target" = fuzz_project_archive ] && [ ! -e "$corpus/seed.tslid" ]; then
    python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in ("manifest.json", "presentation.json", "creation-evidence.json"): z.writestr(name, "{}")
    z.writestr("media/a.bin", b"x" * 300, zipfile.ZIP_DEFLATED)' "$corpus/seed.tslid"
  fi
  echo "== $target (${seconds}s)"
  log=build/fuzz/$target.log
  if ! "build/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -artifact_prefix=build/fuzz/ >"$log" 2>&1; then
    tail -n 40 "$log"
    exit 1
  fi
  tail -n 1 "$log"
done
