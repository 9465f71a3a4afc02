#!/usr/bin/env bash
# Renders the documentation page of the window with every control (written
# by the ctest "documentation_page_check") in headless Chromium: fails when
# the page does not load or its picture is blank; says "skipped" where
# Chromium cannot be installed. Usage: render-page.sh <build tree>
set -uo pipefail
tree=${1:?usage: render-page.sh <build tree>}
pages=$tree/tools/render_window/documentation
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium >/dev/null 2>&1 || true
  fi
  browser=$(command -v chromium || command -v chromium-browser || true)
fi
if [ -z "$browser" ]; then
  echo "=== page rendering: skipped (chromium cannot be installed here)"
  exit 0
fi
status=0
for name in controls; do
  page=$pages/$name/$name.htm
  if [ ! -f "$page" ]; then
    echo "=== page rendering: $page is missing (run the ctest documentation_page_check first)"
    status=1
    continue
  fi
  out=$pages/$name.screenshot.png
  rm -f "$out"
  log=$pages/$name.chromium.log
  # A private profile, so no run depends on another's.
  profile=$(mktemp -d)
  timeout 60 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
    --window-size=1024,1400 --screenshot="$out" "file://$(cd "$(dirname "$page")" && pwd)/$name.htm" >"$log" 2>&1
  rc=$?
  rm -rf "$profile"
  if [ $rc != 0 ] || grep -q "net::ERR_" "$log" || [ ! -s "$out" ]; then
    echo "=== page rendering: $name did not load (exit $rc, see $log)"
    status=1
    continue
  fi
  # Blank: a single colour over the whole picture.
  if ! /usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
colors = Image.open(sys.argv[1]).convert("RGB").getcolors(1 << 16)
sys.exit(0 if colors is None or len(colors) > 1 else 1)
PY
  then
    echo "=== page rendering: $name rendered blank"
    status=1
    continue
  fi
  echo "=== page rendering: $name ok"
done
exit $status
