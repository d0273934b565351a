#!/usr/bin/env bash
# Installs everything Scorebook needs to build, run and test, from Debian's packages.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake make g++ pkg-config \
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
  libqt6sql6-sqlite libqt6sql6-odbc \
  libxlsxwriter-dev libminizip-dev libsodium-dev libsqlite3-dev \
  unixodbc unixodbc-dev tdsodbc libsqliteodbc \
  xvfb xauth xdotool x11-utils fonts-wqy-microhei \
  xdg-utils qt6-translations-l10n >/dev/null
# The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
$SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
# The SQL Server password in the desktop's credential store.
$SUDO apt-get install -y -qq --no-install-recommends qtkeychain-qt6-dev >/dev/null
# The Debian package and its checks: CPack's dependency list (dpkg-shlibdeps, file), the desktop
# file and AppStream validators.
$SUDO apt-get install -y -qq --no-install-recommends \
  dpkg-dev file desktop-file-utils appstream >/dev/null
# The benchmark's reference reader and the embedded result set read through libsqlite3 itself;
# the benchmark's start-up case waits for a window's map on the X server through xcb.
$SUDO apt-get install -y -qq --no-install-recommends libsqlite3-dev libxcb1-dev >/dev/null
# The program starts fontconfig's set-up on a thread of its own while it connects to the display.
$SUDO apt-get install -y -qq --no-install-recommends libfontconfig-dev >/dev/null
# The ODBC drivers must be registered with unixODBC: SQL Server goes through [FreeTDS], the ODBC
# tests through [SQLite3]. Debian registers both on install unless its debconf answer said no.
odbcinst -q -d -n FreeTDS >/dev/null 2>&1 || $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
odbcinst -q -d -n SQLite3 >/dev/null 2>&1 || $SUDO odbcinst -i -d -f /usr/share/sqliteodbc/unixodbc.ini >/dev/null
# PostgreSQL: Qt's QPSQL driver for the program; the server and psql for the suites that run on a
# throwaway cluster of their own (scripts/pg-test-cluster.sh).
$SUDO apt-get install -y -qq --no-install-recommends libqt6sql6-psql postgresql postgresql-client libpq-dev >/dev/null
# Printing: the tests read written PDFs back (pdftotext, pdfinfo, pdffonts) and render pages (pdftoppm).
$SUDO apt-get install -y -qq --no-install-recommends poppler-utils >/dev/null
