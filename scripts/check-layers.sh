#!/usr/bin/env bash
# The layering check: runs each grep of the block under "The layering check" in ARCHITECTURE.md (one per
# area, for the areas and Qt modules it must not include) from the source folder. Every one must find
# nothing; what one finds is printed and fails the check. The rule and its check live in one place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t checks < <(awk '/^### The layering check/ { inside = 1; next }
                           inside && /^#/ { exit }
                           inside && /^    grep / { sub(/^    /, ""); print }' ARCHITECTURE.md)
if ((${#checks[@]} == 0)); then
  echo "ARCHITECTURE.md holds no layering check" >&2
  exit 2
fi
status=0
for check in "${checks[@]}"; do
  # grep finds nothing: exit 1, the layer holds; it finds something: exit 0; a fault of the line: 2.
  set +e
  found=$(bash -c "$check")
  code=$?
  set -e
  if ((code == 0)); then
    echo "A layer includes what it must not: $check"
    echo "$found" | sed 's/^/    /'
    status=1
  elif ((code != 1)); then
    echo "The layering check cannot run: $check" >&2
    status=2
  fi
done
if ((status == 0)); then
  echo "layering check: ${#checks[@]} areas include only what they may"
fi
exit $status
