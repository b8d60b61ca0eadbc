#!/bin/sh
# The accuracy check against PHP's tokenizer (accuracy.php) for a folder; by default WordPress as
# Debian ships it, fetched into /tmp/wordpress-index when missing.
set -e
here=$(cd "$(dirname "$0")" && pwd)
tool=${WERTAN_INDEX:-$here/../../build/bin/wertan-index}
folder=$1
if [ -z "$folder" ]; then
    folder=/tmp/wordpress-index/usr/share/wordpress
    if [ ! -d "$folder" ]; then
        mkdir -p /tmp/wordpress-index && cd /tmp/wordpress-index
        apt-get download wordpress >/dev/null
        dpkg-deb -x wordpress_*.deb .
        cd - >/dev/null
    fi
fi
exec php -dxdebug.mode=off "$here/accuracy.php" "$folder" "$tool"
