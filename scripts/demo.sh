#!/usr/bin/env bash
# Sets everything up and opens the viewer on the bundled demo file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh run
bash scripts/build.sh build -DGLYMR_TESTS=OFF
demo=build/samples/FIGHTER.WC1
echo "demo: starting build/glymr $demo"
exec build/glymr "$demo"
