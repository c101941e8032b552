#!/usr/bin/env bash
# Builds the web page into build-web/ and serves its site (build-web/site/:
# the page's files and nothing else of the build) on this machine only, with
# python3's http.server, until stopped with Ctrl+C. GLYMR_WEB_PORT picks the
# port (8320 otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh web
bash scripts/build_web.sh build-web
port=${GLYMR_WEB_PORT:-8320}
echo "web: serving build-web/site/ at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
