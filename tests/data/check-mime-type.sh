#!/bin/sh
# The MIME package is well-formed XML, and the MIME database built from it alone maps *.rwx
# to model/x-rwx with its comment.
set -eu
package=$1
xmllint --noout "$package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$package" "$work/mime/packages/"
messages=$(update-mime-database -V "$work/mime" 2>&1 | grep -Ei 'warn|error' || true)
if [ -n "$messages" ]; then
  printf 'update-mime-database:\n%s\n' "$messages"
  exit 1
fi
grep -qx '50:model/x-rwx:\*\.rwx' "$work/mime/globs2" || {
  echo "globs2 does not map *.rwx to model/x-rwx:"
  cat "$work/mime/globs2"
  exit 1
}
grep -q '<comment>RenderWare script model</comment>' "$work/mime/model/x-rwx.xml"
