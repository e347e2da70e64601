#!/usr/bin/env bash
# The Debian package, built from this build and unpacked into a temporary folder (never
# installed on the machine): its programs run on a temporary home, its parts are in place, and
# lintian finds no error or warning in it.
#   extracted_package_test.sh BUILD_DIR VERSION BINDIR (where the programs know they are installed)
set -euo pipefail
build="$1"
version="$2"
bindir="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$scratch/package/quillon_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"
dpkg-deb -x "$deb" "$scratch/root"
# The programs sit where they were built to know they are installed, or they would take their
# own (read-only) folder as their home.
cli="$scratch/root$bindir/quillon-cli"
[ -x "$cli" ] || fail "the programs are not in $bindir, where they take themselves to be installed"

[ "$("$cli" --version)" = "quillon-cli $version" ] || fail "quillon-cli --version"
[ "$("$scratch/root$bindir/quillon-discoveryd" --version)" = "quillon-discoveryd $version" ] ||
  fail "quillon-discoveryd --version"
"$cli" --home "$scratch/home" demo --stocks 60 --price-stocks 0 --stockdata-stocks 0 \
  >"$scratch/demo.out" 2>"$scratch/demo.err" || { cat "$scratch/demo.err" >&2; fail "demo"; }
"$cli" --home "$scratch/home" screen >"$scratch/screen.out" 2>"$scratch/screen.err" ||
  { cat "$scratch/screen.err" >&2; fail "screen"; }
rows="$(wc -l <"$scratch/screen.out")"
[ "$rows" -gt 10 ] || fail "screen listed $rows lines"

for part in usr/bin/quillon usr/share/applications/quillon.desktop \
    usr/share/icons/hicolor/scalable/apps/quillon.svg usr/share/man/man1/quillon-cli.1.gz \
    usr/share/man/man1/quillon.1.gz usr/share/man/man1/quillon-discoveryd.1.gz \
    usr/share/bash-completion/completions/quillon-cli lib/systemd/system/quillon-discoveryd.service \
    usr/share/doc/quillon/README.md usr/share/doc/quillon/import.md \
    usr/share/man/man5/quillon.ini.5.gz usr/share/icons/hicolor/48x48/apps/quillon.png \
    usr/share/icons/hicolor/256x256/apps/quillon.png \
    etc/quillon/discoveryd.conf; do
  [ -s "$scratch/root/$part" ] || fail "missing $part"
done
# The completion script is valid bash. Each line: the words typed before the one being
# completed, that word, then what must be among the offers ("=" before it: exactly that; "none":
# nothing, so that bash completes file names). Options are offered once a dash is typed.
completion="$scratch/root/usr/share/bash-completion/completions/quillon-cli"
while IFS='|' read -r typed current expected; do
  offered="$(bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _quillon_cli; echo " ${COMPREPLY[*]} "' _ "$completion" quillon-cli $typed "$current")"
  case "$expected" in
    none) [ "$offered" = "  " ] ;;
    =*) [ "$offered" = " ${expected#=} " ] ;;
    *) for word in $expected; do [[ "$offered" == *" $word "* ]] || false; done ;;
  esac || fail "completing 'quillon-cli $typed $current': offered$offered, not $expected"
done <<'TABLE'
||wave table screen
|--h|=--help --home
|wa|=wave
wave||replay
table||=industry market own stock
table|-|--format --home
table --format||=csv tsv
growth show||sixty monthly
screen --universe||=stock industry own
import stocks||none
import stocks|--|--encoding --skip-bad
screen --project||none
demo --import-files||none
TABLE
# The man pages: every command, the release's date, the sections a man page has, the discovery
# server's required option and defaults, and nothing man warns about.
man1="$scratch/root/usr/share/man/man1"
zcat "$man1/quillon-cli.1.gz" | grep -q '^\.SS wave replay' || fail "man page without wave replay"
for page in "$man1"/quillon.1.gz "$man1"/quillon-cli.1.gz "$man1"/quillon-discoveryd.1.gz \
    "$scratch/root/usr/share/man/man5/quillon.ini.5.gz"; do
  text="$(zcat "$page")"
  grep -Eq '^\.TH [^ ]+ [15] "[0-9]{4}-[0-9]{2}-[0-9]{2}" "quillon[^ ]* '"$version"'"' <<<"$text" ||
    fail "$(basename "$page"): no release date and version in .TH"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  case "$page" in *.5.gz) continue ;; esac
  for section in DESCRIPTION OPTIONS 'EXIT STATUS' 'SEE ALSO' FILES; do
    grep -Eq "^\.SH \"?$section\"?\$" <<<"$text" || fail "$(basename "$page") without $section"
  done
  case "$page" in *discoveryd*) continue ;; esac
  for variable in HOME QUILLON_HOME XDG_DATA_HOME; do
    sed -n '/^\.SH ENVIRONMENT/,/^\.SH FILES/p' <<<"$text" | grep -q "^\.B $variable\$" ||
      fail "$(basename "$page"): ENVIRONMENT without $variable"
  done
done
discovery="$(zcat "$man1/quillon-discoveryd.1.gz")"
grep -q 'hand out (required)' <<<"$discovery" && grep -q '(default: 127.0.0.1)' <<<"$discovery" &&
  grep -q '(default: 8387\\-8393)' <<<"$discovery" ||
  fail "quillon-discoveryd(1) without its required option or its defaults"

# Debian's hardening flags: a stack protector, control-flow protection (x86), bound now (grep
# reads to the end: an early exit would fail the pipe).
for program in quillon quillon-cli quillon-discoveryd; do
  binary="$scratch/root$bindir/$program"
  readelf -W --dyn-syms "$binary" | grep '__stack_chk_fail' >/dev/null || fail "$program without a stack protector"
  readelf -W -d "$binary" | grep 'BIND_NOW' >/dev/null || fail "$program not bound now"
  readelf -W -l "$binary" | grep 'GNU_RELRO' >/dev/null || fail "$program without relro"
  readelf -W --dyn-syms "$binary" | grep -E '__[a-z_]+_chk@' >/dev/null ||
    fail "$program without fortified calls"
  # Debian's own start files lack the IBT note, so the functions' landing pads are counted.
  if [ "$(uname -m)" = x86_64 ]; then
    pads="$(objdump -d --no-show-raw-insn "$binary" | grep -c endbr64 || true)"
    [ "$pads" -gt 1000 ] || fail "$program without control-flow protection ($pads landing pads)"
  fi
done
# Format strings are checked where they are compiled.
grep -q 'Werror=format-security' "$build/compile_commands.json" ||
  fail "the build does not check format strings"
# The unit is sandboxed as a daemon that only answers on its ports (exposure at most 2.0).
unit="$scratch/root/lib/systemd/system/quillon-discoveryd.service"
exposure="$(systemd-analyze security --offline=true "$unit" 2>/dev/null |
  sed -n 's/.*exposure level for [^:]*: \([0-9.]*\).*/\1/p')"
awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' ||
  fail "the unit's exposure is ${exposure:-unknown}"
# The sandbox still lets the discovery server serve a login: every system call it makes while
# answering one is within the unit's filter, and it opens Internet sockets only. (Without
# systemd running, the unit itself cannot be started here.)
if strace -f -o /dev/null true 2>/dev/null; then
  # A port below the system's ephemeral ones (32768 on), which the load tests running beside
  # this one take by the thousand; the offset is one the C++ tests leave free. A port taken all
  # the same is tried again on the next free slot.
  for attempt in 0 1 2 3 4; do
    port=$((20000 + ($$ + attempt * 7) % 1200 * 10 + 9))
    strace -f -o "$scratch/discoveryd.trace" "$scratch/root$bindir/quillon-discoveryd" \
      --address 10.1.2.3 --bind 127.0.0.1 --ports "$port-$port" 2>"$scratch/discoveryd.err" &
    tracer=$!
    for _ in $(seq 150); do  # up to 15 s on a loaded machine
      grep -q 'listening\|cannot listen' "$scratch/discoveryd.err" && break
      sleep 0.1
    done
    grep -q 'cannot listen' "$scratch/discoveryd.err" || break
    wait "$tracer" || true
  done
  grep -q listening "$scratch/discoveryd.err" ||
    { cat "$scratch/discoveryd.err" >&2; fail "the discovery server did not start on port $port"; }
  printf '[discovery]\nhost = 127.0.0.1\nbase_port = %d\nports = 1\nweb_host1 =\nweb_host2 =\n' \
    "$port" >>"$scratch/home/quillon.ini"
  located="$("$cli" --home "$scratch/home" locate 2>&1 || true)"
  pkill -TERM -P "$tracer" || true  # the server, which strace runs
  wait "$tracer" || true
  [ "$located" = 10.1.2.3 ] || { cat "$scratch/discoveryd.err" >&2; fail "locate said: $located"; }
  systemd-analyze syscall-filter >"$scratch/filters" 2>/dev/null
  outside="$(python3 - "$scratch/filters" "$scratch/discoveryd.trace" <<'PY'
import re, sys
groups, group = {}, None
for line in open(sys.argv[1]):
    if line.startswith("@"):
        group = line.split()[0]
        groups[group] = []
    elif group and line.strip() and not line.lstrip().startswith("#"):
        groups[group].append(line.strip())
def members(name):
    return set().union(*(members(m) if m.startswith("@") else {m} for m in groups.get(name, [])))
allowed = members("@system-service")
used = {m.group(1) for m in re.finditer(r"^\d+ +([a-z0-9_]+)\(", open(sys.argv[2]).read(), re.M)}
print(" ".join(sorted(used - allowed)))
PY
)"
  [ -z "$outside" ] || fail "the discovery server calls $outside, outside @system-service"
  families="$(grep -oE 'socket\(AF_[A-Z0-9]+' "$scratch/discoveryd.trace" | sort -u | tr '\n' ' ')"
  [ "$families" = "socket(AF_INET " ] || fail "the discovery server opens sockets $families"
else
  echo "package test: tracing is not permitted here; the discovery server was not traced" >&2
fi
# A site that enabled the unit and then purges the package keeps no link to the deleted unit:
# the scripts run on a root of their own (DPKG_ROOT), as dpkg would run them.
dpkg-deb -e "$deb" "$scratch/control"
sysroot="$scratch/sysroot"
wants="$sysroot/etc/systemd/system/multi-user.target.wants"
mkdir -p "$sysroot/lib/systemd/system" "$wants"
cp "$unit" "$sysroot/lib/systemd/system/"
maintscript() {  # SCRIPT ARGUMENTS...: run as dpkg runs it, on the root of its own
  DPKG_ROOT="$sysroot" DPKG_MAINTSCRIPT_PACKAGE=quillon DPKG_MAINTSCRIPT_NAME="$1" \
    "$scratch/control/$@" || fail "$* failed"
}
maintscript postinst configure
ln -s /lib/systemd/system/quillon-discoveryd.service "$wants/quillon-discoveryd.service"
maintscript postinst configure 1.0.3.2
[ -L "$wants/quillon-discoveryd.service" ] || fail "an upgrade took the site's link"
maintscript prerm remove
rm "$sysroot/lib/systemd/system/quillon-discoveryd.service"
maintscript postrm remove
[ -L "$wants/quillon-discoveryd.service" ] || fail "a removal (not a purge) took the site's link"
maintscript postrm purge
[ ! -L "$wants/quillon-discoveryd.service" ] || fail "the purge left the enabled unit's link"
[ -z "$(find "$sysroot/var" -name 'quillon-discoveryd.service*' 2>/dev/null)" ] ||
  fail "the purge left the unit's recorded state"
# Software centres: the metainfo is valid (its screenshot is not fetched) and names the entry.
metainfo="$scratch/root/usr/share/metainfo/invalid.quillon.quillon.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 &&
  ! grep -q '^[EW]:' "$scratch/appstream.log" ||
  { cat "$scratch/appstream.log" >&2; fail "the metainfo is not valid"; }
grep -q '<launchable type="desktop-id">quillon.desktop</launchable>' "$metainfo" &&
  grep -q '<caption>' "$metainfo" && grep -q '<description>' "$metainfo" && grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo without its desktop entry, screenshot caption or release"
# quillon.ini(5) has every section, the Beijing day files and the demo user.
inipage="$(zcat "$scratch/root/usr/share/man/man5/quillon.ini.5.gz")"
for section in database discovery terminal remote program; do
  grep -q "^\.SH \[$section\]" <<<"$inipage" || fail "quillon.ini(5) without [$section]"
done
grep -q 'bj_day' <<<"$inipage" && grep -q 'demo' <<<"$inipage" ||
  fail "quillon.ini(5) without bj_day or the demo user"
# ... and every key of the README's file (the README that is installed).
keys="$(awk '/^```ini/ { f = 1; next } /^```/ { f = 0 } f && / = / { print $1 }' \
  "$scratch/root/usr/share/doc/quillon/README.md")"
[ "$(wc -w <<<"$keys")" -gt 20 ] || fail "no keys in the README's quillon.ini"
for key in $keys; do
  grep -Eq "^\.BR? (.*[ \"])?$key([ \"]|\$)" <<<"$inipage" || fail "quillon.ini(5) without $key"
done
# The desktop entry names its toolkit and has Chinese keywords.
grep -q '^Categories=Qt;' "$scratch/root/usr/share/applications/quillon.desktop" &&
  grep -q '^Keywords\[zh_CN\]=' "$scratch/root/usr/share/applications/quillon.desktop" ||
  fail "desktop entry without the Qt category or Chinese keywords"
# Any of several CJK fonts will do, and apt's choice (the first) is not Noto's 91 MB.
dpkg-deb -f "$deb" Depends | grep -q 'fonts-wqy-microhei | fonts-noto-cjk |' ||
  fail "the CJK font is not one of several, the small one first"

lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }
echo "package test: $(basename "$deb") unpacked and run; lintian: $(grep -c '^W:' "$scratch/lintian.log" || true) warnings"
