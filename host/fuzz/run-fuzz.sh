#!/usr/bin/env bash
# Builds the libFuzzer targets (host/fuzz/fuzz_*.cpp) with clang (build/fuzz) and runs each for the
# given number of seconds (default 10: a smoke run; `make fuzz` passes a longer time), starting from
# its seed corpus in host/fuzz/corpus/<target>. Fails when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
cmake -S . -B build/fuzz -G Ninja -Wno-dev -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for source in host/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  if ! cmake --build build/fuzz --target "$target" >build/fuzz/build.log 2>&1; then
    tail -n 40 build/fuzz/build.log
    exit 1
  fi
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  seeds=()
  [ -d "host/fuzz/corpus/$target" ] && seeds=("host/fuzz/corpus/$target")
  # No private key is kept in the tree: the identity seed is a fresh key made here.
  if [ "$target" = fuzz_identity_file ] && [ ! -e "$corpus/seed-identity.json" ]; then
    python3 - "$corpus/seed-identity.json" <<'PY'
import hashlib, json, subprocess, sys
private = subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519"], capture_output=True, text=True, check=True).stdout
public = subprocess.run(["openssl", "pkey", "-pubout"], input=private, capture_output=True, text=True, check=True).stdout
signer = hashlib.sha256(public.encode()).hexdigest()[:24]
with open(sys.argv[1], "w") as out:
    json.dump({"publicKey": public, "privateKey": private, "signerId": signer}, out, separators=(",", ":"))
PY
  fi
  echo "== $target (${seconds}s)"
  log=build/fuzz/$target.log
  if ! "build/fuzz/$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
      -artifact_prefix=build/fuzz/ >"$log" 2>&1; then
    tail -n 40 "$log"
    exit 1
  fi
  tail -n 1 "$log"
done
