#!/bin/sh
# Runs a program with the accessibility bus on, as when a screen reader runs: under a private X
# server and D-Bus session, with the accessibility bus launcher started and Qt told to stay active.
#   bench/accessibility/with_accessibility_bus.sh build/bin/bench_accessibility
if [ -z "$WERTAN_INSIDE_BUS" ]; then
    export WERTAN_INSIDE_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
    exec xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher &
launcher=$!
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.2
done
"$@"
status=$?
kill "$launcher"
exit $status
