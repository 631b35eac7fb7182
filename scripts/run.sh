#!/usr/bin/env bash
# The main job: builds the tree, prepares the local installation under var/ and shows it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
# Only what the run starts: the server, the installation and demo programs, and the libraries that
# they load by name (the test programs and the benchmarks are the test command's).
bash "$root/scripts/build.sh" build Varmo qvinstala qvclasses qvfluxo qvchecks qvrelatorios Salvik AjudaHtml Ondrel
mkdir -p "$root/var"
export QV_REGISTRY="$root/var/registry.reg"
"$root/build/demo/qvinstala" "$root/var" "$root/server/QVPPMens.txt"
# Registers the server in the installation and lists its classes as the registry holds them.
"$root/build/server/Varmo" /RegServer
"$root/build/demo/qvclasses"
"$root/build/demo/qvfluxo"
"$root/build/demo/qvchecks" DEMO
"$root/build/demo/qvchecks" ANTIGA
"$root/build/demo/qvrelatorios" "$root/var"
