#!/usr/bin/env bash
# The main job on an already built tree: builds the sample book as far as the
# system goes today.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${1:-build}/bin"
if [ -x "$bin/bookbuild" ]; then
  exec "$bin/bookbuild" --help
fi
echo "bookbuild is not built yet"
