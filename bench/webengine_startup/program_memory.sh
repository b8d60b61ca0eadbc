#!/usr/bin/env bash
# The real program started with a two-line PHP file, offscreen, as a new user (a private copy of its
# program folder, the built-in server off): once it is idle, the process's resident set from
# /proc/PID/smaps_rollup (RSS and PSS, file-backed and anonymous) and its mappings of Qt WebEngine's
# files. Each PROGRAM_DIR (a build's program folder) is started N times, alternating; medians at the
# end:   bench/webengine_startup/program_memory.sh N LABEL=PROGRAM_DIR [LABEL=PROGRAM_DIR...]
set -euo pipefail
n="${1:?N}"
shift
export QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
out="$(mktemp)"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work" "$out"
}
trap cleanup EXIT

# The CPU time the process has used (user and system, in clock ticks).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }

start_once() {
  local label="$1" dir="$2" run="$work/run"
  rm -rf "$run"
  mkdir -p "$run/home" "$run/xdg-run"
  chmod 700 "$run/xdg-run"
  mkdir "$run/program"
  for entry in "$dir"/*; do
    case "$(basename "$entry")" in
      pomoc) ln -s "$entry" "$run/program/pomoc" ;; # the help is only read: linked
      *) cp -r "$entry" "$run/program/" ;;
    esac
  done
  sed -i 's/True/False/g' "$run/program/config/httpserv/path.dat"
  printf "<?php\necho 'Dzień dobry';\n" > "$run/strona.php"
  HOME="$run/home" XDG_RUNTIME_DIR="$run/xdg-run" XDG_CONFIG_HOME="$run/home/.config" \
    XDG_DATA_HOME="$run/home/.local/share" XDG_CACHE_HOME="$run/home/.cache" \
    "$run/program/wertanphp" "$run/strona.php" >/dev/null 2>&1 &
  pid=$!
  # Idle: no CPU used for a second and a half (at most 60 s).
  local last=-2 same=0
  for _ in $(seq 240); do
    sleep 0.25
    local now
    now="$(cpu_ticks "$pid")"
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last="$now"
    [ "$same" -lt 6 ] || break
  done
  # The processes below it (Qt WebEngine's helpers, if it started them) and their memory.
  local tree="$pid" grown=1
  while [ "$grown" = 1 ]; do
    grown=0
    for child in $(ps -o pid= --ppid "$(echo "$tree" | tr ' ' ',')" 2>/dev/null); do
      case " $tree " in *" $child "*) ;; *) tree="$tree $child"; grown=1 ;; esac
    done
  done
  local helpers=0 helpers_pss=0
  for p in $tree; do
    [ "$p" = "$pid" ] && continue
    helpers=$((helpers + 1))
    helpers_pss=$((helpers_pss + $(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  awk -v label="$label" -v maps="$(grep -c WebEngine "/proc/$pid/maps" || true)" \
    -v helpers="$helpers" -v helpers_pss="$helpers_pss" '
    /^(Rss|Pss|Pss_Anon|Pss_File|Anonymous):/ { v[substr($1, 1, length($1) - 1)] = $2 }
    END { printf "%s rss_kib=%d rss_file_kib=%d rss_anon_kib=%d pss_kib=%d pss_file_kib=%d pss_anon_kib=%d webengine_maps=%d helper_processes=%d helpers_pss_kib=%d\n",
            label, v["Rss"], v["Rss"] - v["Anonymous"], v["Anonymous"], v["Pss"], v["Pss_File"], v["Pss_Anon"], maps,
            helpers, helpers_pss }' \
    "/proc/$pid/smaps_rollup" | tee -a "$out"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  for p in $tree; do kill "$p" 2>/dev/null || true; done
  pid=""
}

for _ in $(seq "$n"); do
  for spec in "$@"; do start_once "${spec%%=*}" "${spec#*=}"; done
done
/usr/bin/python3 - "$out" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    parts = line.split()
    runs.setdefault(parts[0], []).append({k: float(v) for k, v in (p.split("=") for p in parts[1:])})
print()
labels = list(runs)
print("| median of %d starts, MiB | %s |" % (len(runs[labels[0]]), " | ".join(labels)))
print("|---" * (len(labels) + 1) + "|")
for key in ["rss_kib", "rss_file_kib", "rss_anon_kib", "pss_kib", "pss_file_kib", "pss_anon_kib", "webengine_maps",
            "helper_processes", "helpers_pss_kib"]:
    cells = []
    for label in labels:
        value = statistics.median(r[key] for r in runs[label])
        cells.append(f"{value / 1024:.1f}" if key.endswith("_kib") else f"{value:.0f}")
    print(f"| {key} | {' | '.join(cells)} |")
PY
