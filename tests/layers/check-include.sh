#!/usr/bin/env bash
# Compiles one include with a layer's include folders: check-include.sh CXX "DIRS" HEADER yes|no.
# "no" passes only when the compiler cannot find the header.
set -uo pipefail
cxx=$1 dirs=$2 header=$3 expect=$4
flags=()
IFS=';' read -ra list <<<"$dirs"
for d in "${list[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
out=$(printf '#include %s\n' "$header" | "$cxx" -std=c++20 -fsyntax-only -x c++ "${flags[@]}" - 2>&1)
status=$?
if [ "$expect" = yes ]; then
    [ $status -eq 0 ] && exit 0
    printf 'expected %s to compile:\n%s\n' "$header" "$out" >&2
    exit 1
fi
if [ $status -ne 0 ] && grep -q 'No such file or directory' <<<"$out"; then exit 0; fi
printf 'expected %s to be out of reach, the compiler said:\n%s\n' "$header" "$out" >&2
exit 1
