#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metadata and the manual pages.
# Usage: check_data_files.sh <source data dir> <built man dir> <project version>
set -euo pipefail
data=$1 man_dir=$2 version=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

desktop-file-validate "$data/mirabon.desktop" || fail "desktop-file-validate"

metainfo=("$data"/*.metainfo.xml)
appstreamcli validate --no-net --explain "${metainfo[@]}" || fail "appstreamcli validate"
# The newest release listed must be this version, or software centres show
# a stale one.
newest=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -n 1 | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || fail "metainfo's newest release is '$newest', the project is $version"

for page in "$man_dir"/*.1; do
  # man prints roff's warnings on standard error; any of them is a fault.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "$page: $warnings"
  lexgrog "$page" >/dev/null || fail "$page: lexgrog finds no NAME section"
  grep -q "Mirabon $version" "$page" || fail "$page does not name version $version"
done
exit $status
