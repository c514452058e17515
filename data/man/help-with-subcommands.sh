#!/bin/sh
# Stands in for vantexer-cli when help2man writes its manual page: "--help" prints the help of
# the program and then that of every subcommand it lists, each under a heading of its own, in a
# layout help2man turns into sections. Any other argument goes to the program itself, whose path
# is in VANTEXER_CLI.
set -eu
program=${VANTEXER_CLI:?VANTEXER_CLI names the vantexer-cli to describe}
[ "${1:-}" = --help ] || exec "$program" "$@"

# A subcommand's leading lines (its summary and usage, up to the first blank line after the
# usage) go, indented, under the heading "Command NAME:"; a usage line is a paragraph of its own.
layout() {
  awk -v command="$1" '
    BEGIN { head = command != "" }
    /^$/ && !usage { next }
    /^ *Usage:/ { print ""; usage = 1 }
    head && /^$/ { head = 0 }
    head { print "  " $0; next }
    { print }'
}

show() {
  help=$("$program" "$@" --help)
  [ $# -eq 0 ] || printf '\nCommand %s:\n' "$*"
  printf '%s\n' "$help" | layout "$*"
  printf '%s\n' "$help" |
    awk '/^Subcommands:/ { on = 1; next } on && /^  [^ ]/ { print $1 } on && /^$/ { on = 0 }' |
    while read -r subcommand; do show "$@" "$subcommand"; done
}

show
