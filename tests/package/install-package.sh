#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root and starts the
# unpacked program on a virtual X server until its login window shows.
# Usage: install-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'kill "${app:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/scorebook_*.deb)
root="$scratch/root"
dpkg -x "$deb" "$root"

fail() { echo "FAIL: $*"; exit 1; }
for f in usr/bin/scorebook usr/bin/scorebook-db \
  usr/share/applications/org.scorebook.Scorebook.desktop \
  usr/share/metainfo/org.scorebook.Scorebook.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/scorebook.svg \
  usr/share/icons/hicolor/48x48/apps/scorebook.png; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
# The program's library, which the executable loads once its login window shows.
[ -n "$(find "$root/usr/lib" -name libscorebook-app.so 2>/dev/null)" ] || fail "libscorebook-app.so is not in the package"
depends=$(dpkg-deb -f "$deb" Depends)
# dpkg-shlibdeps found the shared libraries; the plugins are named by hand.
for p in libqt6widgets6 libqt6sql6 libsodium23 libxlsxwriter4 libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# The entry and the metainfo are valid and name one main category, so that menus and software
# centres list the program once.
entry="$root/usr/share/applications/org.scorebook.Scorebook.desktop"
metainfo="$root/usr/share/metainfo/org.scorebook.Scorebook.metainfo.xml"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 \
  || { cat "$scratch/appstream.log"; fail "appstreamcli refuses the metainfo"; }
mainCategories='AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility'
inEntry=$(sed -n 's/^Categories=//p' "$entry" | tr ';' '\n' | grep -cxE "$mainCategories" || true)
[ "$inEntry" = 1 ] || fail "the desktop entry names $inEntry main categories"
inMetainfo=$(sed -n 's:.*<category>\(.*\)</category>.*:\1:p' "$metainfo" | grep -cxE "$mainCategories" || true)
[ "$inMetainfo" = 1 ] || fail "the metainfo names $inMetainfo main categories"

# The unpacked tool works on its own.
"$root/usr/bin/scorebook-db" create "$scratch/check.db" >/dev/null || fail "scorebook-db create failed"

# The unpacked program reaches its login window ("用户登陆") with a home of its own, and then loads
# its library from the package (not from the build folder).
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & app=$!
  if timeout 30 xdotool search --sync --onlyvisible --name "^用户登陆" >/dev/null; then ok=0; else ok=1; fi
  if [ $ok = 0 ]; then
    ok=2
    for i in $(seq 100); do
      if grep -q "$2/.*libscorebook-app.so" /proc/$app/maps 2>/dev/null; then ok=0; break; fi
      sleep 0.1
    done
  fi
  kill $app 2>/dev/null; wait $app 2>/dev/null
  exit $ok' _ "$root/usr/bin/scorebook" "$root/usr" || fail "the installed program showed no login window, or did not load its library (exit $?)"
echo "package $(basename "$deb") installs and starts"
