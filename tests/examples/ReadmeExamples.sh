#!/usr/bin/env bash
# Runs the commands of the README's example block (the indented lines after
# the line that ends "builds it:") in a copy of examples/, with the programs
# of the build first on PATH and its system definitions in place of
# build/run's, and checks what they made; then runs the example's Makefile
# in another copy and checks that it makes the same files.
set -euo pipefail
bin=$1
root=$2
generated=$3
include=$4

commands=$(awk '
  /builds it:$/ { inside = 1; next }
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
export TAVEL_SETTINGS_FILE="$work/no-settings"
export TMPDIR="$work"

# The block starts in the folder that holds examples/, as a clone does, and
# names build/run's folders: this build's stand in for them.
commands=${commands//'$PWD/build/run/bin'/$bin}
commands=${commands//'$PWD/build/run/generated'/$generated}
commands=${commands//'$PWD/build/run/include'/$include}
bash -euo pipefail -c "$commands"$'\n'"ls -1 >'$work/made.txt'" >"$work/out.txt"

made=(Garden.cdef.x garden.odef.x Garden.pkg Garden.o Grow.o Garden.elf Garden.package GardenOnHost.pkg GardenOnHost.so
      GardenOnHost.package)
for file in "${made[@]}"; do
  grep -qx "$file" "$work/made.txt" || { echo "the example block did not make $file" >&2; exit 1; }
done
grep -q '^Dumping ".*Garden.package"\.$' "$work/out.txt" || { echo "Icepeek did not dump Garden.package" >&2; exit 1; }
grep -q 'Code Attribute' "$work/out.txt" || { echo "the dump shows no native code" >&2; exit 1; }
grep -q 'Red rose' "$work/out.txt" || { echo "the phrase file's text is not in the package" >&2; exit 1; }

# Linked with its own object before the globals object, the package comes
# out the same: the example's native code reads no link-time global, so the
# globals object brings no special globals that its variable could displace.
(
  cd "$(dirname "$(ls "$work"/tmp.*/Garden.o | head -1)")"
  ld.lld-14 -T package.ld Grow.o Garden.o -o before.elf
  "$bin/Parcelwright" -forEmbeddedMIPS -o before.package Garden.pkg before.elf
  cmp -s before.package Garden.package ||
    { echo "the package linked with its object first differs from the README's" >&2; exit 1; }
)

cp -r "$root/examples" "$work/made"
# The whole build, Kindsmith to Parcelwright, timed (reported, not checked:
# the time says how loaded the machine is as much as anything).
TIMEFORMAT="the example's Makefile built it in %R s (%U s user, %S s system)"
time make -s -C "$work/made" KIT="$bin" SYSTEM="$generated" INCLUDE="$include" >/dev/null
for file in "${made[@]}"; do
  [[ -s "$work/made/$file" ]] || { echo "the example's Makefile did not make $file" >&2; exit 1; }
done
echo "the README's example block and the example's Makefile ran"
