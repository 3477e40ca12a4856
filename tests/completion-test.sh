#!/usr/bin/env bash
# The bash completions of artidx-diff, artidx-patch and artidx-compare, run by bash-completion
# itself: the options a word starts, the files of the folder after an option that names one and
# for the operands, artidx-patch's commands and their options.
set -euo pipefail
helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] || { echo "bash completion: bash-completion is not installed ($helpers)" >&2; exit 1; }
# bash-completion's own helpers, run outside a completion as the test runs them.
set +eu
# shellcheck source=/dev/null
source "$helpers"
for completion in "$@"; do
    # shellcheck source=/dev/null
    source "$completion"
done
set -eu
# Only a running completion may change how its words are shown.
compopt() { :; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch artidx.mul art.mul
mkdir mine

complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    set +eu
    "_${1//-/_}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    set -eu
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@")
    [ "$got" = "$wanted" ] || { echo "completing '$*': wanted '$wanted', got '$got'" >&2; exit 1; }
}
expect "--json" artidx-diff --js
expect "--data-base= --data1= --data2=" artidx-diff --data
expect "--verbose --version" artidx-diff --ver
expect "art.mul artidx.mul mine" artidx-diff --data1 ''
expect "art.mul artidx.mul mine" artidx-diff -v ''
expect "artidx.mul" artidx-diff artidx
expect "--patch=" artidx-diff --pat
expect "apply" artidx-patch ap
expect "--dry-run" artidx-patch apply --dr
expect "merge-pairs" artidx-patch merge-
expect "--theirs" artidx-patch merge-pairs --th
expect "art.mul artidx.mul mine" artidx-patch apply ''
expect "--base=" artidx-compare --ba
expect "--data-base= --data1= --data2=" artidx-compare --da
expect "art.mul artidx.mul mine" artidx-compare --base ''
expect "art.mul artidx.mul mine" artidx-compare ''
echo "bash completion: every case completes as expected"
