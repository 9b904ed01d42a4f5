#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing (quietly) when all are there.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-webengine-dev qt6-pdf-dev libqt6opengl6-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n openssl locales)
# Wanted, not needed: mold links faster than the system's linker; without it CMake takes lld, else the
# system's, and the build goes on.
wanted=(mold)
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_wanted=()
for p in "${wanted[@]}"; do
  installed "$p" || missing_wanted+=("$p")
done
# Root is needed only here, to install packages: run as the officer, the script asks sudo for these
# steps alone (or says what to run as root), and the program is built and started as the officer.
as_root() {
  if ((EUID == 0)); then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Run as root: $*" >&2
    return 1
  fi
}
apt_install() {
  if [[ -z ${updated:-} ]]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
    updated=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi
if ((${#missing_wanted[@]})); then
  echo "Installing: ${missing_wanted[*]}"
  if ! apt_install "${missing_wanted[@]}"; then
    echo "Not installed: ${missing_wanted[*]}; the build links with lld or the system's linker." >&2
  fi
fi
# The tests run once more under German, French and Turkish locales (the French one groups digits with a
# narrow no-break space, the Turkish one upper-cases "i" as a dotted capital), and the stress runs under
# an American one as well.
for wanted in de_DE.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8 en_US.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${wanted%%.*}\.utf-\?8"; then
    echo "Generating the locale $wanted"
    as_root sed -i "s/^# *$wanted UTF-8/$wanted UTF-8/" /etc/locale.gen
    grep -q "^$wanted UTF-8" /etc/locale.gen || echo "$wanted UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    generate=1
  fi
done
if [[ -n ${generate:-} ]]; then
  as_root locale-gen >/dev/null
fi
