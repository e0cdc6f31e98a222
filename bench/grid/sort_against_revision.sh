#!/usr/bin/env bash
# grid_sort_bench of an earlier revision against the one of this checkout, side by side: the
# earlier one is built once into build/sort-bench-<revision>, then both run by turns, ROUNDS
# times (so a busy machine slows both alike), and the medians of every figure are printed with
# the ratio new / old.
#
# bench/grid/sort_against_revision.sh <revision> [rows] [columns...]
#   defaults: 1000000 rows, column 0 (the name); ROUNDS=5; build dir of this checkout
#   BUILD=build/native
set -euo pipefail
cd "$(dirname "$0")/../.."
rev=$(git rev-parse --short "${1:?usage: $0 <revision> [rows] [columns...]}")
rows=${2:-1000000}
shift $(($# < 2 ? $# : 2))
columns=("${@:-0}")
rounds=${ROUNDS:-5}
build=${BUILD:-build/native}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
old=build/sort-bench-$rev
if [ ! -x "$old/build/bin/grid_sort_bench" ]; then
  rm -rf "$old" && mkdir -p "$old/src"
  git archive "$rev" | tar -x -C "$old/src"
  export CCACHE_BASEDIR=$PWD/$old/src CCACHE_NOHASHDIR=1
  cmake -S "$old/src" -B "$old/build" -G Ninja "${launcher[@]}" >"$old/configure.log" 2>&1
  cmake --build "$old/build" -j2 --target grid_sort_bench >"$old/build.log" 2>&1 ||
    { tail -20 "$old/build.log"; exit 1; }
fi
cmake --build "$build" -j2 --target grid_sort_bench >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  for column in "${columns[@]}"; do
    "$old/build/bin/grid_sort_bench" "$rows" 1 "$column" >>"$out/old"
    "$build/bin/grid_sort_bench" "$rows" 1 "$column" >>"$out/new"
  done
done

echo "grid_sort_bench, $rows rows, median of $rounds rounds by turns; old = $rev, new = this checkout"
python3 - "$out/old" "$out/new" <<'EOF'
import re, statistics, sys
line = re.compile(r"sort by (.{8}) (.{10}) comparer +([\d.]+) ms wall +([\d.]+) ms processor;"
                  r" keys +([\d.]+) ms wall +([\d.]+) ms processor")
def read(path):
    figures, case = {}, ""
    for text in open(path):
        if not text.startswith(" "):
            case = text.split(":")[0]
        m = line.search(text)
        if not m:
            continue
        for path_name, at in (("comparer", 3), ("keys", 5)):
            key = (case, m.group(1).strip(), m.group(2).strip(), path_name)
            figures.setdefault(key, ([], []))
            figures[key][0].append(float(m.group(at)))
            figures[key][1].append(float(m.group(at + 1)))
    return figures
old, new = read(sys.argv[1]), read(sys.argv[2])
print(f"{'':12} {'column':8} {'direction':10} {'path':8} {'old wall':>9} {'new wall':>9} "
      f"{'ratio':>6} {'old proc':>9} {'new proc':>9} {'ratio':>6}")
for key in old:
    if key not in new:
        continue
    ow, op = (statistics.median(v) for v in old[key])
    nw, np = (statistics.median(v) for v in new[key])
    print(f"{key[0]:12} {key[1]:8} {key[2]:10} {key[3]:8} {ow:9.1f} {nw:9.1f} {nw / ow:6.2f}"
          f" {op:9.1f} {np:9.1f} {np / op:6.2f}")
EOF
