#!/usr/bin/env bash
# The import's memory and speed on large files, side by side with the databases' own loaders:
# a prices file of 10 M rows (4,000 stocks x 2,500 days) and a years file of 1 M rows (100,000
# stocks x 10 years), each imported by the command line into SQLite under /usr/bin/time -v,
# against sqlite3's .import of the same file into a table of the same columns and index; with
# QUILLON_TEST_PG set (scripts/test-postgres prints it), the prices into PostgreSQL against
# psql's \copy. Then the prices file with a bad last row: refused, every table as it was.
# Goals: peak memory under 150 MB for each import; prices at 500,000 rows a second or more on
# SQLite and within 3x of \copy on PostgreSQL; years at 300,000 rows a second or more.
# Run: bench/import_memory_bench.sh [build folder] [price rows in thousands]   (a few minutes)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
thousands="${2:-10000}"
cli="$build/src/cli/quillon-cli"
one_file="$build/bench/import_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$thousands" <<'EOF'
import datetime, random, sys
work, thousands = sys.argv[1], int(sys.argv[2])
days, day = [], datetime.date(1995, 1, 2)
while len(days) < 2500:
    if day.weekday() < 5:
        days.append(day.isoformat())
    day += datetime.timedelta(days=1)
with open(work + "/prices.csv", "w") as out:
    out.write("code,date,close,volume\n")
    for s in range(thousands * 1000 // len(days)):
        code = "%06d" % (600000 + s)
        out.writelines("%s,%s,%.2f,%d\n" % (code, d, 10 + (i % 97) * 0.01, 1000 + i)
                       for i, d in enumerate(days))
random.seed(7)
fields = ["revenue_growth", "profit_growth", "equity_growth", "roe", "pe", "pb", "net_profit",
          "gross_margin", "debt_ratio", "total_assets", "equity", "eps", "bvps", "revenue",
          "selling_expense", "admin_expense", "finance_expense", "operating_profit",
          "non_operating", "cash_received", "operating_cash_flow", "investing_cash_flow",
          "financing_cash_flow", "price"]
with open(work + "/years.csv", "w") as out:
    out.write("code,year," + ",".join(fields) + "\n")
    for s in range(100000):
        for year in range(2016, 2026):
            out.write("%06d,%d," % (s, year) +
                      ",".join("%.2f" % random.uniform(1, 100000) for _ in fields) + "\n")
EOF
price_rows=$(($(wc -l <"$work/prices.csv") - 1))

# "seconds peak-MiB" of a command run under /usr/bin/time -v; its output goes to $work/out.
measure() {
  /usr/bin/time -v -o "$work/time" "$@" >"$work/out" 2>&1 || true
  local wall peak
  wall=$(awk -F': ' '/Elapsed/ {print $2}' "$work/time" | awk -F: '{ if (NF == 3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  peak=$(awk '/Maximum resident/ {printf "%.1f", $6 / 1024}' "$work/time")
  echo "$wall $peak"
}

report() {  # what rows "seconds peak"
  local seconds=${3% *} peak=${3#* }
  printf "%-44s %9.2f s %10.0f rows/s %8.1f MiB\n" "$1" "$seconds" \
    "$(echo "$2 / $seconds" | bc -l)" "$peak"
}

home="$work/home"
mkdir -p "$home"
printf "[database]\nbackend = sqlite\n" >"$home/quillon.ini"
result=$(measure "$cli" --home "$home" --yes import prices "$work/prices.csv")
report "prices, quillon-cli import (SQLite)" "$price_rows" "$result"
grep -q "写入 $price_rows 行" "$work/out" || { cat "$work/out"; exit 1; }
result=$(measure sqlite3 "$work/copy.db" \
  "create table stockdata (stockcode text, date text, today real, count real);" \
  "create index prices on stockdata (stockcode, date, count, today);" \
  ".import --csv --skip 1 $work/prices.csv stockdata")
report "prices, sqlite3 .import" "$price_rows" "$result"
rm -f "$work/copy.db"

mkdir -p "$work/years-home"
printf "[database]\nbackend = sqlite\n" >"$work/years-home/quillon.ini"
result=$(measure "$cli" --home "$work/years-home" --yes import years "$work/years.csv")
report "years, quillon-cli import (SQLite)" 1000000 "$result"
grep -q "写入 1000000 行" "$work/out" || { cat "$work/out"; exit 1; }
columns=$(head -1 "$work/years.csv" | cut -d, -f3- | sed 's/,/ real, /g')
result=$(measure sqlite3 "$work/copy.db" \
  "create table yearfigures (code text, year integer, $columns real, primary key (code, year));" \
  ".import --csv --skip 1 $work/years.csv yearfigures")
report "years, sqlite3 .import" 1000000 "$result"
rm -f "$work/copy.db"

# Refused at its last row: nothing of it stays.
before=$(sqlite3 "$home/server.db" "select count(*), max(date) from stockdata")
cp "$work/prices.csv" "$work/bad.csv"
echo "600000,2030-01-02,-1,1" >>"$work/bad.csv"
result=$(measure "$cli" --home "$home" --yes import prices "$work/bad.csv")
report "prices with a bad last row, refused" "$price_rows" "$result"
after=$(sqlite3 "$home/server.db" "select count(*), max(date) from stockdata")
if [ "$before" != "$after" ] || ! grep -q "没有写入任何数据" "$work/out"; then
  echo "the refused file changed stockdata: $before -> $after" >&2
  exit 1
fi
echo "refused: stockdata as it was ($after)"

if [ -n "${QUILLON_TEST_PG:-}" ]; then
  result=$(measure "$one_file" file prices "$work/prices.csv")
  report "prices, import (PostgreSQL through ODBC)" "$price_rows" "$result"
  value() { echo "$QUILLON_TEST_PG" | tr ';' '\n' | awk -F= -v key="$1" '$1 == key {print $2}'; }
  target=(psql -q -h "$(value Server)" -p "$(value Port)" -U "$(value UID)" -d "$(value Database)")
  export PGPASSWORD="$(value PWD)"
  "${target[@]}" -c 'drop table if exists copybench; create table copybench (code text, date
    text, close double precision, volume double precision); create index on copybench (code,
    date, volume, close)'
  result=$(measure "${target[@]}" -c "\\copy copybench from '$work/prices.csv' with (format csv, header)")
  report "prices, psql \\copy" "$price_rows" "$result"
  "${target[@]}" -c 'drop table copybench'
fi
