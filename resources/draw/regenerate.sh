#!/usr/bin/env bash
# Redraws the pictures and prints them as form-file hex blocks for app/Unit1.dfm and app/Unit2.dfm.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/draw_resources.cpp" -o "$tmp/draw" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/draw" "$here/.."
for f in images.png close-glyph.bmp; do
  echo "== $f"
  od -An -v -tx1 "$here/../$f" | tr -d ' \n' | tr 'a-f' 'A-F' | fold -w 64 | sed 's/^/      /'
  echo
done
