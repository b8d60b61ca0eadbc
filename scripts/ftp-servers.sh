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
if [ -x "$dir/root/usr/sbin/proftpd" ] && [ -f "$dir/root/usr/lib/proftpd/mod_tls.so" ] &&
  [ -x "$dir/root/usr/sbin/pure-ftpd" ]; then
  exit 0
fi
mkdir -p "$dir/debs" "$dir/root"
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
for deb in ./*.deb; do
  dpkg-deb -x "$deb" "$dir/root"
done
echo "Serwery FTP rozpakowane w $dir/root" >&2
