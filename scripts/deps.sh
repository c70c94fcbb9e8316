#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
set -euo pipefail
need=(cmake g++ make python3 libgtest-dev libgmock-dev libjpeg62-turbo-dev hunspell-en-us hunspell-de-de wordnet-base
      libtiff-tools netpbm python3-pil python3-olefile libjpeg-turbo-progs giflib-tools libgif-dev libpng-dev libtiff-dev)
# A caller may ask for more (CI's clang tree: QVX_EXTRA_PACKAGES="clang ...").
read -r -a extra <<< "${QVX_EXTRA_PACKAGES:-}"
need+=("${extra[@]}")
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
