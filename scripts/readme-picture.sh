#!/usr/bin/env bash
# Draws the README's picture of the editor (the full linear-phase edition as
# a host opens it, at scale 1.0) with the render tool of the native build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tool="$top/build/linux/tools/render_window/render_window"
[ -x "$tool" ] || { echo "build the native tree first (scripts/build.sh)" >&2; exit 1; }
"$tool" effect.editor.TonalignLinearPhase "$top/docs/editor.png"
echo "docs/editor.png"
