#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metadata and the manual pages.
# Usage: check_data_files.sh <source data dir> <built man dir> <project version>
set -euo pipefail
data=$1 man_dir=$2 version=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

metainfo=("$data"/*.metainfo.xml)
appstreamcli validate --no-net --explain "${metainfo[@]}" || fail "appstreamcli validate"
# The desktop entry is named after the AppStream id, as the metadata's
# launchable says.
id=$(grep -o '<id>[^<]*' "${metainfo[0]}" | cut -d'>' -f2)
launchable=$(grep -o '<launchable type="desktop-id">[^<]*' "${metainfo[0]}" | cut -d'>' -f2)
[[ "$launchable" == "$id.desktop" ]] || fail "the launchable is '$launchable', not $id.desktop"
[[ -f "$data/$id.desktop" ]] || fail "no desktop entry $id.desktop"
desktop-file-validate "$data/$id.desktop" || fail "desktop-file-validate"
# The metadata, the package's copyright file and LICENSE name the same licence.
grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "metainfo's project_license is not MIT"
grep -qx 'License: MIT' "$data/debian/copyright" || fail "debian/copyright does not name MIT"
grep -qx 'MIT License' "$data/../LICENSE" || fail "LICENSE is not the MIT licence"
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
