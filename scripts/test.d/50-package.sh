#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a user gets it: the release build packaged as a .deb with
# CPack and checked with lintian (no error or warning allowed), installed with
# apt-get, its installed files checked where a desktop, man and Debian look
# for them (desktop entry, AppStream metadata, icons, manual page, copyright,
# changelog), the installed /usr/games/love-predict started from its menu
# entry on a private desktop, and the package removed again, whatever
# happened on the way. From a source tarball with no maintainer named there
# is no package to check: the stage says so and exits with 77, a skip.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
build=build/release
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=120)

# A love-predict that someone installed is theirs: neither replace nor remove it.
status=$(dpkg-query -W -f='${Status}' love-predict 2>/dev/null || true)
if [[ $status == *" installed" ]]; then
  echo "50-package: love-predict is already installed here; remove it first" \
       "(apt-get remove love-predict)" >&2
  exit 1
fi

# Archive times in the .deb come from the last commit (in a tree without
# git, the newest CHANGELOG.md entry), so a rebuild gives the same bytes.
SOURCE_DATE_EPOCH=$(bash scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

# scripts/run.sh configures this tree without tests; turn them back on.
cmake --preset release -DLOVE_BUILD_TESTS=ON >/dev/null
cmake --build --preset release
rm -f "$build"/love-predict_*.deb
if ! out=$(cd "$build" && cpack -G DEB 2>&1); then
  printf '%s\n' "$out"
  # A source tarball has no last commit to take the maintainer from: cpack
  # must stop, saying what to set, and there is no package to check.
  top=$(git rev-parse --show-toplevel 2>/dev/null || true)
  if grep -q "No .deb maintainer" <<<"$out" && [ "$top" != "$(pwd -P)" ] &&
     [ -z "${DEBEMAIL:-}" ]; then
    echo "50-package: skipped, nothing checked: no git history and no DEBEMAIL, so no" \
         "maintainer and no package (cpack stopped and said so); set DEBEMAIL to build," \
         "check and install it"
    exit 77
  fi
  exit 1
fi
printf '%s\n' "$out"
debs=("$build"/love-predict_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "50-package: no .deb was made" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
dpkg-deb --field "${debs[0]}" Package Version Maintainer Installed-Size Depends Recommends

echo "--- lintian --pedantic --display-experimental $(basename "${debs[0]}")"
# Every tag is shown, down to pedantic and experimental ones; an error or a
# warning fails the stage.
# lintian validates the AppStream metadata itself, with appstreamcli, and
# reports any finding as one tag; where the only one is the homepage the
# project does not have yet (tests/install/validate-metainfo.sh), that tag is
# left out here, and the validation below still fails on anything else.
lintian_skip=()
if tests/install/validate-metainfo.sh --misses-homepage packaging/*.metainfo.xml; then
  lintian_skip=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --pedantic --display-experimental --info --fail-on error,warning "${lintian_skip[@]}" \
  "${debs[0]}"
echo "lintian: no error and no warning"

work=$(mktemp -d)
installed=0
remove_package() {
  if [ "$installed" -eq 1 ]; then
    installed=0
    echo "--- removing love-predict"
    "${apt[@]}" purge -y love-predict
  fi
}
cleanup() {
  remove_package || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# apt reads a local package as its unprivileged _apt user when it can.
chmod 755 "$work"
install -m 644 "${debs[0]}" "$work/"
echo "--- installing $(basename "${debs[0]}")"
installed=1
"${apt[@]}" install -y --no-install-recommends "$work/$(basename "${debs[0]}")"
[ "$(dpkg-query -W -f='${Version}' love-predict)" = "$version" ]

echo "--- dpkg -L love-predict"
dpkg -L love-predict | tee "$work/files"
entry=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files")
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/files")

echo "--- desktop-file-validate $entry"
desktop-file-validate "$entry"
echo "--- appstreamcli validate --pedantic --no-net $metainfo"
tests/install/validate-metainfo.sh "$metainfo"

echo "--- the installed files"
/usr/bin/python3 tests/install/check_installed.py "$root" /usr "$version" games "$work/files"
echo "--- the installed program on a private desktop"
# The menu finds the program through the PATH of a user's session, which on
# Debian has /usr/games (root's PATH, as in CI, does not).
user_path=$(sed -n 's/^ENV_PATH[[:space:]]\{1,\}PATH=//p' /etc/login.defs)
case ":$user_path:" in
  *:/usr/games:*) ;;
  *) echo "50-package: /etc/login.defs gives users no PATH with /usr/games" >&2; exit 1 ;;
esac
PATH=$user_path tests/e2e/with-desktop.sh -- /usr/bin/python3 \
  tests/install/test_installed_program.py "$entry" /usr/games/love-predict

remove_package
left=()
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done <"$work/files"
if [ ${#left[@]} -ne 0 ]; then
  echo "50-package: removing the package left ${left[*]}" >&2
  exit 1
fi
echo "50-package: love-predict $version installed, checked and removed"
