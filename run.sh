#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the library and runs its main program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-debian.sh
scripts/build.sh
# Without arguments the sheet editor opens the invoice example; any arguments go to nvsheet (see README).
if [ $# -eq 0 ]; then set -- examples/invoice.nvf; fi
exec build/apps/nvsheet "$@"
