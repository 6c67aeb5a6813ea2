#!/bin/sh
# Registers the built library with the regsvr-style tool into a class registry of a temporary
# folder of its own, removed afterwards: the test writes nothing into the build tree or the
# user's own registry.
# Usage: register_in_temporary_folder.sh TOOL LIBRARY
set -eu
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
PELMARK_COM_REGISTRY=$folder/com-classes "$1" "$2"
[ -s "$folder/com-classes" ] || { echo "no class registry written"; exit 1; }
