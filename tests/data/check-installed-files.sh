#!/bin/sh
# Installs a build folder into a temporary DESTDIR and compares what lands there with the
# expected list (paths below the install prefix), then checks file modes and icon sizes.
set -eu
build_dir=$1
prefix=$2
expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build_dir" >"$work/install.log"

root="$work/root$prefix"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/found"
grep -v '^#' "$expected" | grep . | LC_ALL=C sort >"$work/expected"
if ! diff -u "$work/expected" "$work/found"; then
  echo "the installed files differ from $expected (- expected, + installed)"
  exit 1
fi
if [ -n "$(cd "$work/root" && find . -type f ! -path ".$prefix/*")" ]; then
  echo "files installed outside $prefix"
  exit 1
fi

status=0
while read -r file; do
  case $file in
    bin/*) [ -x "$root/$file" ] || { echo "$file is not executable"; status=1; } ;;
    *) [ ! -x "$root/$file" ] || { echo "$file is executable"; status=1; } ;;
  esac
  case $file in
    share/icons/hicolor/*x*/apps/*.png)
      size=${file#share/icons/hicolor/}
      size=${size%%x*}
      # Width and height are the big-endian words at bytes 16 and 20 of a PNG file.
      shown=$(od -An -tu1 -j16 -N8 "$root/$file" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
      [ "$shown" = "${size}x${size}" ] || { echo "$file is $shown"; status=1; } ;;
  esac
done <"$work/found"
exit $status
