#!/usr/bin/env bash
# The bash completion of artidx-diff, with bash-completion's helpers stood in for: the options
# a word starts, and files after --data1 and for the operands; artidx-patch's commands and options.
set -euo pipefail
_init_completion() {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    split=false
}
_filedir() { COMPREPLY=(FILES); }
compopt() { :; }
complete() { :; }
# shellcheck source=/dev/null
source "$1"
# shellcheck source=/dev/null
source "$2"

complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    "_${1//-/_}"
    echo "${COMPREPLY[*]}"
}
expect() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@")
    [ "$got" = "$wanted" ] || { echo "completing '$*': wanted '$wanted', got '$got'" >&2; exit 1; }
}
expect "--json" artidx-diff --js
expect "--data1= --data2= --data-base=" artidx-diff --data
expect "--verbose --version" artidx-diff --ver
expect "FILES" artidx-diff --data1 ''
expect "FILES" artidx-diff -v ''
expect "--patch=" artidx-diff --pat
expect "apply" artidx-patch ap
expect "--dry-run" artidx-patch apply --dr
expect "merge-pairs" artidx-patch merge-
expect "--theirs" artidx-patch merge-pairs --th
expect "FILES" artidx-patch apply ''
echo "bash completion: every case completes as expected"
