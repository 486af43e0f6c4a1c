#!/usr/bin/env bash
# Runs every libFuzzer executable (*_fuzzer) in a directory for a bounded time each.
# Usage: scripts/fuzz.sh <dir-with-fuzzers> <seconds>
# A fuzzer named X_fuzzer starts from the committed seeds in fuzz/corpus/X/; what it finds goes
# to a scratch corpus beside the executables, and crashing inputs to artifacts/X/ there.
set -euo pipefail

dir=${1:?usage: fuzz.sh <dir-with-fuzzers> <seconds>}
seconds=${2:?usage: fuzz.sh <dir-with-fuzzers> <seconds>}
root=$(cd "$(dirname "$0")/.." && pwd)

# A finding's stack is named with the symbolizer of the LLVM whose clang++ built the fuzzers
# (the fuzz preset's): it lies beside that compiler (Debian's llvm-14 has it).
symbolizer=$(dirname "$(readlink -f "$(command -v clang++)")")/llvm-symbolizer
if [ ! -x "$symbolizer" ]; then
    echo "error: llvm-symbolizer is missing: scripts/install-deps.sh fuzz installs it (llvm-14)" >&2
    exit 1
fi
export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer

found=0
failed=()
for exe in "$dir"/*_fuzzer; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    found=$((found + 1))
    name=$(basename "$exe" _fuzzer)
    work="$dir/corpus/$name"
    artifacts="$dir/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    corpora=("$work")
    [ -d "$root/fuzz/corpus/$name" ] && corpora+=("$root/fuzz/corpus/$name")

    echo "== $name: ${seconds}s"
    if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts" \
        "${corpora[@]}"; then
        failed+=("$name")
    fi
done

if [ "$found" -eq 0 ]; then
    echo "error: no *_fuzzer executables in $dir" >&2
    exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found problems in: ${failed[*]} (inputs under $dir/artifacts/)" >&2
    exit 1
fi
echo "all $found fuzzers ran ${seconds}s without a finding"
