#!/bin/sh
# Every option and command the program's help lists is offered by the bash completion.
set -eu
cli=$1
completion=$2
bash -n "$completion"
status=0
for command in "map" "restore" "inspect" "check" "uvlayout" "calc to-axis" "calc to-euler" ""; do
  # shellcheck disable=SC2086
  for option in $("$cli" $command --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option\\b" "$completion" || {
      echo "'$option' of '$command' is not completed"
      status=1
    }
  done
done
for command in map restore calc inspect check uvlayout to-axis to-euler; do
  grep -q "\\b$command\\b" "$completion" || { echo "command '$command' is not completed"; status=1; }
done
exit $status
