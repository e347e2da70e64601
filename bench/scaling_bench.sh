#!/usr/bin/env bash
# Whether the commands grow linearly with the market: each runs on a demo home of 3,000 and one
# of 13,500 stocks (price histories and stockdata for a tenth and a thirtieth of them) and its
# time per stock is compared. Goal: the larger market at most 1.5 times the time per stock.
# Run: bench/scaling_bench.sh [build folder]   (about two minutes)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build}/src/cli/quillon-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
small=3000
large=13500

make_home() {
  if ! "$cli" --home "$work/$1" demo --stocks "$1" --price-stocks $(($1 / 10)) \
    --stockdata-stocks $(($1 / 30)) >/dev/null 2>"$work/errors"; then
    echo "the demo home of $1 stocks failed:" >&2
    tail -n 3 "$work/errors" >&2
    exit 1
  fi
}

# The best of three wall times of a command, in seconds.
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

echo "making demo homes of $small and $large stocks ..."
make_home $small
make_home $large
commands=(
  "screen"
  "export-fields"
  "--yes growth monthly"
  "rotation --year 2012"
  "breakout --today 2013-06-28"
  "yearly-returns"
  "finstat select"
)
printf '%-28s %12s %12s %16s\n' command "$small (s)" "$large (s)" "per stock, ratio"
worst=0
for command in "${commands[@]}"; do
  read -r -a words <<<"$command"
  for home in $small $large; do
    if ! "$cli" --home "$work/$home" "${words[@]}" >/dev/null 2>"$work/errors"; then
      echo "$command failed on $home stocks:" >&2
      tail -n 3 "$work/errors" >&2
      exit 1
    fi
  done
  a=$(best_of_three "$cli" --home "$work/$small" "${words[@]}")
  b=$(best_of_three "$cli" --home "$work/$large" "${words[@]}")
  ratio=$(awk -v a="$a" -v b="$b" -v s=$small -v l=$large 'BEGIN { print (b / l) / (a / s) }')
  printf '%-28s %12.3f %12.3f %16.2f\n' "$command" "$a" "$b" "$ratio"
  if awk -v r="$ratio" -v w="$worst" 'BEGIN { exit !(r > w) }'; then worst=$ratio; fi
done
printf 'largest ratio %.2f (goal: at most 1.5)\n' "$worst"
