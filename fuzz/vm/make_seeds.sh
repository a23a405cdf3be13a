#!/usr/bin/env bash
# Rebuilds fuzz/corpus/vm from the project's own scripts (the demo and the
# e2e fixtures), assembled with tavok-tool. Each seed is one option byte (see
# vm_fuzz.cpp) followed by a compiled script; every script is stored with a
# few option bytes so the fuzzer starts from each way of running it.
# Usage: fuzz/vm/make_seeds.sh [build/bin/tavok-tool]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/bin/tavok-tool}
out=$root/fuzz/corpus/vm
mkdir -p "$out"
rm -f "$out"/*.seed
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for src in "$root"/demo/scripts/*.s "$root"/tests/e2e/fixtures/*/*.s; do
  dir=$(basename "$(dirname "$src")")
  stem=$(basename "$src" .s)
  "$tool" asm -o "$tmp/$stem.msc" "$src"
  # 00 scene thread, 0d system script then a parallel slot, 35 title with
  # clicks (the other ways are one mutated bit away).
  for how in 00 0d 35; do
    { printf "\\x$how"; cat "$tmp/$stem.msc"; } > "$out/${dir}_${stem}_$how.seed"
  done
done
ls "$out" | wc -l
