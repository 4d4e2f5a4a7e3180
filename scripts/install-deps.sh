#!/usr/bin/env bash
# Installs the Debian packages the build, the launcher and the tests need; does nothing for what is there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-translations-l10n qt6-svg-dev qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev libqt6opengl6-dev
  libgl-dev libglx-dev libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1 libssl-dev zlib1g-dev libsqlite3-dev libpq-dev
  libxlsxwriter-dev libqpdf-dev unzip poppler-utils curl
  postgresql postgresql-client
  cups cups-bsd cups-client
  libzint-dev libcurl4-openssl-dev libcups2-dev zbar-tools libzip-dev
  fonts-dejavu-core fonts-dejavu-extra xauth xvfb locales tzdata python3
  imagemagick xdotool x11-apps
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Instalando pacotes: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Brazilian locale, under which the format tests run the C library's number conversions.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 || echo "Aviso: não foi possível gerar o locale pt_BR.UTF-8" >&2
fi
