#!/usr/bin/env bash
# Sets everything up and opens the viewer on the bundled demo file, in a
# folder of its own under build/, since snapshots land in the current folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh run
bash scripts/build.sh build -DGLYMR_TESTS=OFF
mkdir -p build/snapshots
cd build/snapshots
demo=../samples/FIGHTER.WC1
echo "demo: starting build/glymr $demo in build/snapshots, where the s key saves its snapshots"
echo "demo: after its key help the viewer asks for a key here in the terminal; its window opens after that key"
exec ../glymr "$demo"
