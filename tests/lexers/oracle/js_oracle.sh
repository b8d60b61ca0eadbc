#!/bin/sh
# Compares the JavaScript colouring lexer with a JavaScript parser's tokenizer (acorn, installed
# from the npm registry into a folder of the build the first time).
#   js_oracle.sh NPM_FOLDER WERTAN_LEX FILE...
set -eu
folder=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$folder/node_modules/acorn/package.json" ]; then
    mkdir -p "$folder"
    npm install --prefix "$folder" --no-save --no-audit --no-fund acorn@8.14.0 >&2
fi
NODE_PATH="$folder/node_modules" exec node "$here/js_oracle.cjs" "$@"
