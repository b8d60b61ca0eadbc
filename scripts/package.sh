#!/usr/bin/env bash
# Builds the Debian package build/wertanphp_<version>_amd64.deb and prints its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
dir="$root/build"
export CCACHE_BASEDIR="$root"
[ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja
# Only what the package holds; the tests and benchmarks are not needed for it.
cmake --build "$dir" -j "$(nproc)" --target wertanphp wertan_program_tree wertan_icons wertan_changelog
rm -f "$dir"/wertanphp_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/wertanphp_*_amd64.deb
