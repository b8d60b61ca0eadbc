#!/bin/sh
# Regenerates program/data/functions.dat, program/data/functions2.dat and program/pomoc/manual/
# from the installed PHP (arguments are passed on; see generate.php).
# Xdebug off: the generator needs no debugger and runs several times faster without it.
exec php -d xdebug.mode=off "$(dirname "$0")/generate.php" "$@"
