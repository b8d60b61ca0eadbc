#!/usr/bin/env bash
# Unpacks ProFTPD (with its TLS module) and Pure-FTPd from Debian's packages into a folder, for
# the tests and the benchmark to run, without installing them: they conflict with each other and
# with vsftpd (each is an "ftp-server"), which is installed. The shared libraries they need are
# in scripts/debian-packages.txt.
#
#   scripts/ftp-servers.sh [FOLDER]     (default: build/ftp-servers)
#
# The programs end up under FOLDER/root/usr/sbin (proftpd, pure-ftpd) and FOLDER/root/usr/bin
# (pure-pw); FOLDER/root/usr/lib/proftpd holds ProFTPD's modules. Nothing happens when they are
# there already.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build/ftp-servers}"
packages=(proftpd-core proftpd-mod-crypto pure-ftpd)
unpacked() {
  [ -x "$dir/root/usr/sbin/proftpd" ] && [ -f "$dir/root/usr/lib/proftpd/mod_tls.so" ] &&
    [ -x "$dir/root/usr/sbin/pure-ftpd" ] && [ -x "$dir/root/usr/bin/pure-pw" ]
}
unpacked && exit 0
mkdir -p "$dir/debs"
# Test programs started at once may all find the servers missing: one unpacks, the others wait.
exec 9> "$dir/.lock"
flock 9
unpacked && exit 0
cd "$dir/debs"
rm -f ./*.deb
# apt's download helper runs as the _apt user where it can write the folder; as root it may run
# as root instead, which it only warns about.
apt_opts=()
[ "$(id -u)" -ne 0 ] || apt_opts=(-o APT::Sandbox::User=root)
if ! apt-get "${apt_opts[@]}" download -qq "${packages[@]}"; then
  echo "ftp-servers.sh: nie można pobrać pakietów ${packages[*]} (apt-get download)" >&2
  exit 1
fi
# Unpacked beside and then put in place, so that an interrupted run leaves nothing half there.
rm -rf "$dir/root.new"
mkdir -p "$dir/root.new"
for deb in ./*.deb; do
  dpkg-deb -x "$deb" "$dir/root.new"
done
rm -rf "$dir/root"
mv "$dir/root.new" "$dir/root"
echo "Serwery FTP rozpakowane w $dir/root" >&2
