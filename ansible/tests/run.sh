#!/usr/bin/env bash
# The collection's checks against a built veltool: the static checks that run offline, the unit
# tests, the collection's build and install, and the fleet play.
#   ansible/tests/run.sh PATH/TO/veltool
set -euo pipefail
collection=$(cd "$(dirname "$0")/.." && pwd)
veltool=$(realpath "${1:?give the path of a built veltool}")
# Debian's Python, which has ansible-core, whatever other python3 comes first on the PATH.
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ANSIBLE_HOME="$work/ansible-home" ANSIBLE_NOCOLOR=1

# ansible-test, and the modules' imports of their shared code, want the collection under
# ansible_collections/NAMESPACE/NAME.
source="$work/src/ansible_collections/veltrane/printers"
mkdir -p "$(dirname "$source")"
cp -r "$collection" "$source"
rm -rf "$source/tests/output"
find "$source" -name __pycache__ -prune -exec rm -rf {} +

echo "== ansible-test sanity"
# These build a virtual environment of pinned packages from the Python package index, which this
# machine cannot reach; the documentation check (ansible-doc against each module's options) and
# the unit tests below stand in for them, and compile runs here.
needs_index=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_index[@]}"; do skips+=(--skip-test "$test"); done
(cd "$source" && HOME="$work/home" ansible-test sanity --python 3.11 --python-interpreter "$python" --color no "${skips[@]}")

echo "== documentation"
modules=()
for module in "$source"/plugins/modules/*.py; do modules+=("$(basename "$module" .py)"); done
ANSIBLE_COLLECTIONS_PATH="$work/src" PYTHONPATH="$work/src" "$python" "$source/tests/static/docs_match_options.py" \
  "${modules[@]}"

echo "== unit tests"
(cd "$source" && PYTHONPATH="$work/src" "$python" -m unittest discover -s tests/unit/plugins/module_utils)

echo "== build and install"
ansible-galaxy collection build "$source" --output-path "$work/dist"
ANSIBLE_COLLECTIONS_PATH="$work/installed" \
  ansible-galaxy collection install "$work"/dist/veltrane-printers-*.tar.gz -p "$work/installed"

echo "== the fleet play"
FLEET_VELTOOL="$veltool" FLEET_COLLECTIONS="$work/installed" "$python" "$collection/tests/fleet/test_fleet.py"
