#!/usr/bin/env bash
# Checks the Debian package as a new user meets it. Run as root (it installs the package and adds two
# users, and removes them again): the package's file list and control fields, the desktop entry,
# lintian; then the installed program is started as each user with an empty home on a private X
# display: the main window comes up with no message box, the preview serves that user's own
# ~/public_html, a second start hands its file to the running program, nothing is written under
# /usr, and each user has settings of his own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: skipped (needs root to install the package and add users)"
  exit 0
fi
fail() { echo "package-test: FAILED: $*" >&2; exit 1; }
say() { echo "package-test: $*"; }

deb="$("$root/scripts/package.sh" | tail -n 1)"
[ -f "$deb" ] || fail "no package was built"
case "$(basename "$deb")" in wertanphp_*_amd64.deb) ;; *) fail "unexpected package name $deb" ;; esac
work="$(mktemp -d)"
chmod 755 "$work"
users=()
groups_to_end=()
xvfb=""
installed=""
cleanup() {
  for g in "${groups_to_end[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  for u in "${users[@]}"; do userdel "$u" >/dev/null 2>&1 || true; done
  [ -z "$installed" ] || DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq wertanphp >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The file list: the tree under /usr/lib/wertanphp, the command, the desktop entry, the icons, the
# documentation; no per-user file and nothing outside /usr.
dpkg-deb -c "$deb" > "$work/listing"
awk '{print $6}' "$work/listing" | sed -e 's|^\./|/|' -e 's|/$||' > "$work/files"
for f in /usr/bin/wertanphp /usr/lib/wertanphp/wertanphp /usr/lib/wertanphp/config/httpserv/path.dat \
  /usr/lib/wertanphp/config/httpserv/router.php /usr/lib/wertanphp/config/dataserv/path.dat \
  /usr/lib/wertanphp/data/classes/class.cls /usr/lib/wertanphp/data/functions2.dat \
  /usr/lib/wertanphp/zklib/baza/baza.php /usr/lib/wertanphp/pomoc/main.htm \
  /usr/lib/wertanphp/libwertan_webengine.so \
  /usr/share/applications/wertanphp.desktop /usr/share/icons/hicolor/scalable/apps/wertanphp.svg \
  /usr/share/icons/hicolor/16x16/apps/wertanphp.png /usr/share/icons/hicolor/48x48/apps/wertanphp.png \
  /usr/share/icons/hicolor/256x256/apps/wertanphp.png /usr/share/doc/wertanphp/copyright \
  /usr/share/doc/wertanphp/changelog.gz; do
  grep -qx -- "$f" "$work/files" || fail "the package lacks $f"
done
for f in config/prog.dat2 config/ftp.dat2 config/reloaddoc.dat2 data/sftp.dat2; do
  ! grep -qx -- "/usr/lib/wertanphp/$f" "$work/files" || fail "the package holds the per-user file $f"
done
outside="$(grep -v -e '^/usr/' -e '^/usr$' -e '^/$' -e '^$' "$work/files" || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"
grep -q ' \./usr/bin/wertanphp -> \.\./lib/wertanphp/wertanphp$' "$work/listing" || fail "/usr/bin/wertanphp is not a link to the program"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies were not computed from the libraries"
# The web engine comes with the package, in the module the program loads when a page is first shown.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6webenginewidgets6' || fail "the package does not depend on Qt WebEngine"
dpkg-deb -f "$deb" Recommends | grep -qw 'php-cli' || fail "php-cli is not recommended"
say "file list and control fields: ok"

mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/wertanphp.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=wertanphp %F' "$work/unpacked/usr/share/applications/wertanphp.desktop" || fail "the desktop entry does not pass files"
say "desktop entry: ok"
lintian --fail-on error "$deb" > "$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian reports errors"; }
grep -E '^E:' "$work/lintian" && fail "lintian reports errors"
say "lintian: no error ($(grep -c '^W:' "$work/lintian" || true) warnings)"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >/dev/null
installed=1
[ -x /usr/bin/wertanphp ] || fail "the wertanphp command is not installed"
# The program starts without the web engine: only its module, loaded with the first page, links it.
ldd /usr/lib/wertanphp/wertanphp > "$work/ldd-program"
ldd /usr/lib/wertanphp/libwertan_webengine.so > "$work/ldd-module"
! grep -i webengine "$work/ldd-program" || fail "the program links Qt WebEngine"
grep -q 'libQt6WebEngineWidgets' "$work/ldd-module" || fail "the web engine module does not link Qt WebEngine"
! grep 'not found' "$work/ldd-module" || fail "the web engine module lacks libraries"
say "the program links no Qt WebEngine; its module does"
touch "$work/stamp"
sleep 1

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -ac 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=":$(cat "$work/display")"
export DISPLAY="$display"

# A new user with an empty home and a runtime folder, as a desktop session gives him.
new_user() {
  local name="$1" home="$work/home-$1"
  useradd -M -d "$home" -s /bin/sh "$name"
  users+=("$name")
  mkdir -m 700 "$home" "$work/run-$name"
  chown "$name:" "$home" "$work/run-$name"
}
as_user() {
  local name="$1"; shift
  setpriv --reuid="$name" --regid="$name" --init-groups env -i HOME="$work/home-$name" USER="$name" \
    LOGNAME="$name" PATH=/usr/bin:/bin DISPLAY="$display" XDG_RUNTIME_DIR="$work/run-$name" \
    QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox "$@"
}
# The visible top-level windows: "<id> <type> <title>".
windows() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) \("[^"]*"\).*/\1 \2/p' | while read -r id title; do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
    echo "$id $(xprop -id "$id" _NET_WM_WINDOW_TYPE | sed 's/.*= //') $title"
  done
}

run_user() {
  local name="$1" home="$work/home-$1"
  say "starting the installed program as $name"
  # The first start serves on the default address; another server there would answer instead.
  if curl -s -o /dev/null "http://localhost:8000/"; then
    fail "another program already serves http://localhost:8000/ (the default preview address); end it first"
  fi
  setsid bash -c "$(declare -f as_user); work='$work' display='$display'; as_user $name wertanphp" \
    >"$work/out-$name" 2>&1 &
  local group=$!
  groups_to_end+=("$group")
  # The main window, then the built-in server that the start-up starts when it is idle.
  for _ in $(seq 240); do windows | grep -q 'Wertan PHP"' && break; sleep 0.5; done
  windows | grep -q 'Wertan PHP"' || { cat "$work/out-$name" >&2; fail "$name: no main window"; }
  for _ in $(seq 120); do curl -s -o /dev/null "http://localhost:8000/" && break; sleep 0.5; done
  sleep 2
  local dialogs
  dialogs="$(windows | grep '_NET_WM_WINDOW_TYPE_DIALOG' || true)"
  [ -z "$dialogs" ] || fail "$name: a message box is open at the first start: $dialogs"
  say "$name: main window up, no message box"
  # Nothing has shown a page yet: the web engine is not mapped.
  local pid
  pid="$(pgrep -g "$group" -x wertanphp | head -n 1)"
  [ -n "$pid" ] || fail "$name: the program's process was not found"
  [ "$(grep -c -i webengine "/proc/$pid/maps" || true)" = 0 ] || fail "$name: Qt WebEngine is mapped at the start"
  # Nor is an OpenGL driver: the shared graphics context is made with the engine.
  [ "$(grep -c -E '_dri\.so|libGLX_mesa|libLLVM' "/proc/$pid/maps" || true)" = 0 ] ||
    fail "$name: an OpenGL driver is mapped at the start"
  say "$name: neither Qt WebEngine nor an OpenGL driver mapped before a page is shown"

  [ -d "$home/public_html" ] || fail "$name: ~/public_html was not made"
  as_user "$name" sh -c 'printf "<?php echo \"ok:\" . __DIR__;\n" > "$HOME/public_html/sprawdz.php"'
  local page
  page="$(curl -s "http://localhost:8000/sprawdz.php")"
  [ "$page" = "ok:$home/public_html" ] || fail "$name: the preview serves \"$page\", not his ~/public_html"
  say "$name: the preview serves $home/public_html"

  # A file opened while the program runs goes to it; the second start ends at once.
  timeout 30 bash -c "$(declare -f as_user); work='$work' display='$display'; as_user $name wertanphp '$home/public_html/sprawdz.php'" \
    || fail "$name: a second start did not hand its file over"
  kill -0 "$group" || fail "$name: the running program ended"
  say "$name: a second start handed its file to the running program"

  kill -TERM -- "-$group"
  for _ in $(seq 40); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.25; done
  kill -KILL -- "-$group" 2>/dev/null || true
  local settings="$work/home-$name/.config/wertanphp/prog.dat2"
  [ -f "$settings" ] || fail "$name: no settings of his own"
  grep -qa -- "$home/public_html" "$settings" || fail "$name: his options do not name his ~/public_html"
  [ "$(stat -c %U "$settings")" = "$name" ] || fail "$name: his options file is not his"
}

new_user wtpkg$$a
new_user wtpkg$$b
run_user wtpkg$$a
run_user wtpkg$$b
grep -qa -- "$work/home-wtpkg$$a/public_html" "$work/home-wtpkg$$a/.config/wertanphp/prog.dat2" \
  || fail "the first user's options changed"
written="$(find /usr -xdev -newer "$work/stamp" \( -user wtpkg$$a -o -user wtpkg$$b \) -print 2>/dev/null || true)
$(find /usr/lib/wertanphp /usr/share/applications/wertanphp.desktop -newer "$work/stamp" -print)"
[ -z "$(echo "$written" | tr -d '[:space:]')" ] || fail "written under /usr: $written"
say "nothing written under /usr; each user has his own settings"
say "passed"
