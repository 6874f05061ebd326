#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root and checks its fields, its files, its programs and lintian's verdict.
# Usage: check_deb.sh <build dir> <scratch dir> <expected file list> <version>
set -euo pipefail
build_dir=$1 scratch=$2 expected_list=$3 version=$4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
debs=("$scratch"/mirabon_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one mirabon_*.deb in $scratch, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == mirabon ]] || fail "Package is '$(field Package)'"
[[ "$(field Version)" == "$version" ]] || fail "Version is '$(field Version)', the project is $version"
# A logic game: Debian's games section, its programs in /usr/games and its
# manual pages in section 6, all three in agreement.
[[ "$(field Section)" == games ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
echo "Depends: $depends"
# The X11 platform plugin is not linked, so shlibdeps cannot find it.
for needed in qt6-qpa-plugins fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core qt6-translations-l10n; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done
if grep -qx usr/games/mirabon "$expected_list"; then
  [[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries (shlibdeps did not run?)"
fi
recommends=$(field Recommends)
[[ ", $recommends," == *", qt6-wayland"[\ ,]* ]] || fail "Recommends lacks qt6-wayland: '$recommends'"

root=$scratch/root
dpkg -x "$deb" "$root"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/actual-files.txt"
LC_ALL=C sort "$expected_list" >"$scratch/expected-files.txt"
if ! diff -u "$scratch/expected-files.txt" "$scratch/actual-files.txt" >"$scratch/files.diff"; then
  echo "FAIL: the package's files differ from the list expected (- missing, + unexpected):" >&2
  sed -n '3,$p' "$scratch/files.diff" | grep '^[-+]' >&2
  status=1
fi

for program in mirabon mirabon-solve; do
  [[ -x "$root/usr/games/$program" ]] || continue
  missing=$(LC_ALL=C ldd "$root/usr/games/$program" | grep 'not found' || true)
  [[ -z "$missing" ]] || fail "$program: libraries not found: $missing"
done

solve=$root/usr/games/mirabon-solve
if [[ -x "$solve" ]]; then
  if output=$("$solve" --version 2>&1); then
    echo "mirabon-solve --version: $output"
    [[ "$output" == *"$version"* ]] || fail "mirabon-solve --version does not name $version"
  else
    fail "mirabon-solve --version exited with $?: $output"
  fi
  puzzle=53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79
  answer=534678912672195348198342567859761423426853791713924856961537284287419635345286179
  solved=$(echo "$puzzle" | "$solve" 2>"$scratch/solve.err") || true
  [[ "$solved" == "$answer" ]] ||
    fail "the installed mirabon-solve answered '$solved' ($(cat "$scratch/solve.err"))"

  # The manual and --help must name the same long options.
  options() { grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u; }
  help_options=$("$solve" --help 2>&1 | options) || true
  man_options=$(zcat "$root/usr/share/man/man6/mirabon-solve.6.gz" | sed 's/\\-/-/g' | options)
  if [[ "$help_options" != "$man_options" ]]; then
    fail "mirabon-solve(6) and --help name different options:
$(diff <(echo "$man_options") <(echo "$help_options") | grep '^[<>]' | sed 's/^</  only in the manual:/; s/^>/  only in --help:/')"
  fi
fi

window=$root/usr/games/mirabon
if [[ -x "$window" ]]; then
  # The window never ends by itself: still running after a few seconds
  # (timeout's 124) means it started.
  config=$scratch/config
  mkdir -p "$config"
  set +e
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen timeout 3 "$window" >"$scratch/mirabon.log" 2>&1
  code=$?
  set -e
  if [[ $code -ne 124 ]]; then
    cat "$scratch/mirabon.log" >&2
    fail "the installed mirabon ended with $code instead of running"
  fi
fi

# lintian is slow: one run, in which any tag at all, down to the pedantic
# ones, fails the test.
if ! lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" >"$scratch/lintian.log" 2>&1; then
  fail "lintian --pedantic reports tags"
fi
cat "$scratch/lintian.log"

exit $status
