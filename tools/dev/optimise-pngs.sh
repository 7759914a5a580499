#!/usr/bin/env bash
# Shrinks the PNGs under a folder for committing (the gallery's 1080x1920 pictures are about 200 KB each
# as the game writes them, 45 KB after): pngquant's palette reduction at a quality that keeps the text
# and the artwork clean. Run by hand after retaking pictures; needs pngquant (apt-get install pngquant).
#
#   tools/dev/optimise-pngs.sh docs/gallery
set -euo pipefail
folder="${1:?usage: $0 FOLDER}"
command -v pngquant >/dev/null || { echo "optimise-pngs: pngquant is not installed (apt-get install pngquant)" >&2; exit 1; }
before=$(du -sk "$folder" | cut -f1)
find "$folder" -name '*.png' -print0 | xargs -0 -r -n 8 -P "$(nproc)" \
  pngquant --quality=70-95 --speed 3 --strip --force --skip-if-larger --ext .png || [ $? -eq 123 ]
echo "optimise-pngs: $folder from ${before} KB to $(du -sk "$folder" | cut -f1) KB"
