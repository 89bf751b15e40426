#!/usr/bin/env bash
# Builds the Debian package build/package/corvella_<version>_<arch>.deb from
# the default build: the program and its read-only data under
# /usr/lib/corvella/, the commands corvella, skinpack and gifdump, the desktop
# entry, the AppStream metadata, the icon and the manual pages.
#
# The binaries are stripped; the program then gets its crash reporter's
# option block again, with the debug data read from the unstripped build, so
# its reports still name file and line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target corvella skinpack gifdump zzblock

id=org.corvella.Corvella
build=build/default
out=build/package
root=$out/root
version=$(sed -n 's/^project(Corvella VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb=$out/corvella_${version}_${arch}.deb
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
grep -q "<release version=\"$version\"" data/desktop/$id.metainfo.xml ||
  { echo "package: data/desktop/$id.metainfo.xml has no release $version" >&2; exit 1; }

umask 022
rm -rf "$root" "$out/shlibs" "$deb"
lib=$root/usr/lib/corvella
share=$root/usr/share
mkdir -p "$lib" "$root/usr/bin" "$share/applications" "$share/metainfo" "$share/man/man1" \
  "$share/doc/corvella"

# The program folder, read-only once installed: the templates, the house
# skins and the house branding. The marker sends what the program writes to
# the user's folders, even for a user who could write here.
program=$build/program
cp -r "$program/Templates" "$program/skins" "$lib/"
cp "$program/dbconfig.dat" "$program/dbskin.dat" "$program"/dbimg[1-3].dat "$lib/"
: >"$lib/shared-install"

strip --strip-all --remove-section=.comment -o "$lib/corvella" "$program/corvella"
$build/tools/zzblock/zzblock "$lib/corvella" data/corvella.crash-options "$program/corvella" >/dev/null
ln -s ../lib/corvella/corvella "$root/usr/bin/corvella"
for tool in skinpack gifdump; do
  strip --strip-all --remove-section=.comment -o "$root/usr/bin/$tool" "$build/tools/$tool/$tool"
done
chmod 0755 "$lib/corvella" "$root"/usr/bin/skinpack "$root"/usr/bin/gifdump

cp data/desktop/$id.desktop "$share/applications/"
cp data/desktop/$id.metainfo.xml "$share/metainfo/"
for icon in data/desktop/icons/*.png; do
  size=$(basename "$icon" .png)
  mkdir -p "$share/icons/hicolor/${size}x${size}/apps"
  cp "$icon" "$share/icons/hicolor/${size}x${size}/apps/$id.png"
done
for page in data/man/*.1; do
  gzip -9n <"$page" >"$share/man/man1/$(basename "$page").gz"
done

cat >"$share/doc/corvella/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Corvella

Files: *
Copyright: 2026 The Corvella developers
License: LicenseRef-proprietary
 All rights reserved. Corvella is distributed as built by its developers;
 no licence to copy, change or pass it on is granted beyond installing and
 using it.
COPYRIGHT
date=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" data/desktop/$id.metainfo.xml)
gzip -9n >"$share/doc/corvella/changelog.gz" <<CHANGELOG
corvella ($version) unstable; urgency=medium

  * Packaged for Debian: the program, its templates, house skins and house
    branding, a desktop entry, AppStream metadata, an icon and manual pages.

 -- The Corvella developers <packages@corvella.org>  $(date -u -d "$date 12:00" -R)
CHANGELOG

# The dependencies are what the binaries link against, as dpkg-shlibdeps
# finds them; it wants to run beside a debian/control.
mkdir -p "$out/shlibs/debian"
printf 'Source: corvella\n\nPackage: corvella\nArchitecture: any\n' >"$out/shlibs/debian/control"
depends=$(cd "$out/shlibs" && dpkg-shlibdeps -O -e"$PWD/../root/usr/lib/corvella/corvella" \
  -e"$PWD/../root/usr/bin/skinpack" -e"$PWD/../root/usr/bin/gifdump" 2>"$PWD/../shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies:" >&2; cat "$out/shlibdeps.log" >&2; exit 1; }
rm -rf "$out/shlibs"

mkdir -p "$root/DEBIAN"
installed=$(du -sk --apparent-size --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: corvella
Version: $version
Architecture: $arch
Maintainer: The Corvella developers <packages@corvella.org>
Installed-Size: $installed
Depends: $depends
Recommends: fonts-liberation2
Section: web
Priority: optional
Homepage: https://corvella.org/
Description: squeeze page builder with a skinned wizard
 Corvella builds squeeze pages: one-page web pages with a headline, an
 introduction, up to six bullets and a sign-up form pasted from an
 autoresponder service. A wizard in one skinned window goes from a page
 template through the texts, fonts, colours and sizes to the form code and
 writes the finished HTML into a file or onto the clipboard.
 .
 Saved configurations can also be rendered on the command line
 (corvella render), without a display. The package also holds skinpack, which
 builds and checks skins, and gifdump, which shows how a GIF banner plays.
CONTROL
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB, installed $installed KiB)"
