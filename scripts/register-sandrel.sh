#!/usr/bin/env bash
# Registers Sandrel's COM class MobileSDK for this user, pointing at the built libsandrel.so
# (Pelmark creates it by CLSID and stops at start-up when it is not registered).
# With -u, removes the registration. The class registry is ~/.config/pelmark/com-classes
# ($XDG_CONFIG_HOME respected; $PELMARK_COM_REGISTRY overrides the file).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/build-dir.sh"
tool=$build/platform/com/sandrel-register
library=$build/service-client/libsandrel.so
if [ ! -x "$tool" ] || [ ! -f "$library" ]; then
  echo "Sandrel is not built in $build; run scripts/build.sh first." >&2
  exit 1
fi
case "${1:-}" in
  "") exec "$tool" "$library" ;;
  -u) exec "$tool" -u "$library" ;;
  *) echo "usage: $0 [-u]" >&2; exit 2 ;;
esac
