#!/bin/sh
# Runs a command and fails when it fails or prints anything at all (a validator's warnings
# included).
output=$("$@" 2>&1)
status=$?
[ -z "$output" ] || printf '%s\n' "$output"
[ "$status" -eq 0 ] && [ -z "$output" ]
