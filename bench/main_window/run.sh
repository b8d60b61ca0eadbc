#!/usr/bin/env bash
# The main window with a large document beside Kate and Geany (see bench/README.md):
#   bench/main_window/run.sh [BUILD_DIR]
# SIZES (bytes), RUNS (3; INPROC_RUNS for the in-process runs, RUNS by default) and EDITORS
# ("wertan kate geany") change what is run. Writes the generated
# pages into a throw-away git repository (one folder per size, each the project of its runs), starts
# Xvfb with openbox, then
#   1. runs bench_main_window in the main window with every feature on and with them off, RUNS times
#      per size, each in a fresh process (in-process figures);
#   2. opens each page in our program (bench_main_window --serve, every feature on), Kate and Geany
#      in turns, RUNS rounds, and types into them through xdotool (drive.py).
# Every line of figures goes to standard output; the medians are left to the reader of the log.
# Kate and Geany are measured only when installed (apt-get install --no-install-recommends kate geany).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
bench="$build/bin/bench_main_window"
sizes="${SIZES:-100000 10000000 50000000 100000000}"
runs="${RUNS:-3}"
inproc_runs="${INPROC_RUNS:-$runs}"
editors="${EDITORS:-wertan kate geany}"
[ -x "$bench" ] || { echo "no $bench: build bench_main_window first" >&2; exit 1; }

work="$(mktemp -d /tmp/bench-main-window.XXXXXX)"
xvfb_pid=""
openbox_pid=""
cleanup() {
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The pages: in a git repository (committed, so the change marks compare with them), and copies
# outside it named .txt for the runs with the features off.
mkdir -p "$work/repo" "$work/plain"
git -C "$work/repo" init -q
for size in $sizes; do
    mkdir -p "$work/repo/$size"
    "$bench" write "$work/repo/$size/strona.php" "$size"
    cp "$work/repo/$size/strona.php" "$work/plain/strona-$size.txt"
done
git -C "$work/repo" add -A
git -C "$work/repo" -c user.name=bench -c user.email=bench@localhost commit -qm pages

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
openbox_pid=$!
sleep 1
export QT_QPA_PLATFORM=xcb
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
echo "# $(date -u '+%F %T') load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "# in-process, every feature on / off"
for size in $sizes; do
    for run in $(seq "$inproc_runs"); do
        "$bench" open "$work/repo/$size/strona.php" | sed "s/^/run=$run /"
        "$bench" open "$work/plain/strona-$size.txt" --off | sed "s/^/run=$run /"
    done
done

echo "# through xdotool, editors in turns"
for size in $sizes; do
    file="$work/repo/$size/strona.php"
    for run in $(seq "$runs"); do
        for editor in $editors; do
            home="$work/home-$editor"
            rm -rf "$home" && mkdir -p "$home"
            case "$editor" in
            wertan) launch=("$bench" open "$file" --serve) ;;
            kate) launch=(kate -n "$file") ;;
            geany) launch=(geany -i -c "$home/geany" "$file") ;;
            esac
            command -v "${launch[0]}" >/dev/null || continue
            /usr/bin/python3 "$here/drive.py" "$editor" "$file" "$home" "${launch[@]}" | sed "s/^/run=$run /" ||
                echo "run=$run editor=$editor file=$size failed"
        done
    done
done
echo "# $(date -u '+%F %T') load: $(cut -d' ' -f1-3 /proc/loadavg)"
