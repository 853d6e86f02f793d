#!/usr/bin/env bash
# Runs the commands of the README's example block (the indented lines after
# the line that ends "runs the kit on them:") in a copy of examples/, with the
# programs of the build first on PATH, and checks what they made.
set -euo pipefail
bin=$1
root=$2

commands=$(awk '
  /runs the kit on them:$/ { inside = 1; next }
  inside && /^    / { sub(/^    /, ""); print; seen = 1; next }
  inside && seen && /^[^ ]/ { exit }
' "$root/README.md")
if [[ -z "$commands" ]]; then
  echo "the README has no example block" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clone"
cp -r "$root/examples" "$work/clone/examples"
cd "$work/clone"
export PATH="$bin:$PATH"
export TAVEL_SETTINGS_FILE="$work/no-settings"
export TMPDIR="$work"

# The block starts in the folder that holds examples/, as a clone does.
# It ends in the folder it made: list what is there afterwards.
bash -euo pipefail -c "$commands"$'\n'"ls -1 >'$work/made.txt'" >"$work/out.txt"

for made in Object.cdef.x Shapes.cdef.x shapes.odef.x shapes.x draw.o draw.elf shapes.pkg; do
  grep -qx "$made" "$work/made.txt" || { echo "the example block did not make $made" >&2; exit 1; }
done
grep -q '^Dumping ".*shapes.pkg"\.$' "$work/out.txt" || { echo "Icepeek did not dump shapes.pkg" >&2; exit 1; }
grep -q 'Code Attribute' "$work/out.txt" || { echo "the dump shows no native code" >&2; exit 1; }
echo "the README's example block ran"
