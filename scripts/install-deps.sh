#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing (quietly) when all are there.
set -euo pipefail
packages=(cmake ninja-build g++ mold qt6-base-dev qt6-webengine-dev qt6-pdf-dev libqt6opengl6-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n openssl locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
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
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
