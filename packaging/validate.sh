#!/usr/bin/env bash
# Runs a validator (desktop-file-validate, appstreamcli validate) and passes
# only when it reports nothing: hints and infos leave the exit status at 0, so
# the status alone is not enough.
#   packaging/validate.sh VALIDATOR [ARGUMENTS...] FILE
set -uo pipefail
# In a UTF-8 locale whatever the caller's (a bare machine has none set), so
# the report reads the same everywhere.
output=$(LC_ALL=C.UTF-8 "$@" 2>&1)
status=$?
# appstreamcli closes a clean report with this line alone, after a tick.
report=$(printf '%s\n' "$output" | grep -v -x -E '\S* ?Validation was successful\.' || true)
printf '%s\n' "$output"
if [ "$status" -ne 0 ] || [ -n "$report" ]; then
    echo "validate.sh: the validator reported something (status $status)"
    exit 1
fi
