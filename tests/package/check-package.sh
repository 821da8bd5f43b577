#!/bin/sh
# Builds the Debian package from this build folder, unpacks it into a scratch
# root and checks that everything is where the desktop entry and the program
# expect it; then lintian must report no errors.
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(find "$work/out" -maxdepth 1 -name "fiskora_${version}_*.deb" -print -quit)
[ -n "$deb" ] || fail "cpack made no fiskora_${version}_*.deb"

# Dependencies come from the binaries (shlibdeps), so the web view's library is among them.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case $depends in *libwebkit2gtk-4.1-0*) ;; *) fail "the package does not depend on the web view library" ;; esac
case $depends in *libsqlite3-0*) ;; *) fail "the package does not depend on SQLite" ;; esac
# Loaded on first use, so not seen by shlibdeps: the update check's HTTPS client and firm mode's libpq.
case $depends in *libcurl4*) ;; *) fail "the package does not depend on the HTTPS client library" ;; esac
case $depends in *libpq5*) ;; *) fail "the package does not depend on libpq" ;; esac
case $depends in *libssl3*) ;; *) fail "the package does not depend on libcrypto (libssl3)" ;; esac
case $depends in *libsodium23*) ;; *) fail "the package does not depend on libsodium" ;; esac
case $depends in *libxlsxwriter4*) ;; *) fail "the package does not depend on libxlsxwriter" ;; esac
case $depends in *libzip4*) ;; *) fail "the package does not depend on libzip" ;; esac
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './postinst' || fail "no postinst"

root=$work/root
dpkg -x "$deb" "$root"
check_layout() {
  prefix=$1
  for f in bin/fiskora bin/fiskora-cli; do
    [ -x "$prefix/$f" ] || fail "$prefix/$f is missing or not executable"
  done
  entry=$prefix/share/applications/com.fiskora.desk.desktop
  [ -f "$entry" ] || fail "no desktop entry in $prefix"
  # Exec and TryExec name a program in the package's bin.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$(basename "$exec_name")" ] || fail "Exec=$exec_name is not in $prefix/bin"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = com.fiskora.desk ] || fail "the entry's icon is $icon"
  for size in 16 24 32 48 64 128 256 512; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
    [ -f "$png" ] || fail "no $png"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size x $size"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
  meta=$prefix/share/metainfo/com.fiskora.desk.metainfo.xml
  [ -f "$meta" ] || fail "no AppStream file"
  grep -q "<release version=\"$version\"" "$meta" || fail "the AppStream release is not $version"
  grep -q '<launchable type="desktop-id">com.fiskora.desk.desktop</launchable>' "$meta" ||
    fail "the AppStream file does not launch the desktop entry"
  # The installed program is the version everything else names.
  [ "$("$prefix/bin/fiskora" --version)" = "fiskora $version" ] || fail "fiskora --version"
  "$prefix/bin/fiskora-cli" --list >/dev/null || fail "fiskora-cli does not run"
}
check_layout "$root/usr"
[ -f "$root/usr/share/doc/fiskora/copyright" ] || fail "no copyright file"

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then
  fail "lintian reports errors"
fi

echo "== make install into a scratch prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_layout "$work/prefix"

echo "package layout ok"
