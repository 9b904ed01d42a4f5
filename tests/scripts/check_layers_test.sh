#!/usr/bin/env bash
# The layering check can fail: each case plants one file into a copy of the areas (with the check and
# ARCHITECTURE.md beside them) and runs the check there, which must fail on every wrong include, however
# it is written, and on a using-directive at file scope, and pass what the rules allow. The last cases
# give it a dependency log, as a build leaves one, whose object took a header it must not.
#
#   tests/scripts/check_layers_test.sh [SOURCE_FOLDER]     (default: this checkout)
set -euo pipefail
source_folder=$(realpath "${1:-$(dirname "$0")/../..}")
areas=(core scoring gui online imports entries races view app)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts"
cp "$source_folder/ARCHITECTURE.md" "$copy/"
cp "$source_folder/scripts/check-layers.sh" "$copy/scripts/"
(cd "$source_folder" && cp -a "${areas[@]}" "$copy/")
failures=0

# Runs the check in the copy with `file` holding `text`, and compares its exit code with `expected`
# (0: passes, 1: finds a wrong include); what it found must name the planted file.
plant() {
  local what=$1 file=$2 expected=$3 text=$4
  shift 4
  printf '%s\n' "$text" >"$copy/$file"
  judge "$what" "$file" "$expected" "$@"
}
judge() {
  local what=$1 file=$2 expected=$3
  shift 3
  local output code=0
  output=$(bash "$copy/scripts/check-layers.sh" "$@" 2>&1) || code=$?
  rm -f "$copy/$file"
  if ((code == expected)) && { ((expected == 0)) || grep -q "$file" <<<"$output"; }; then
    echo "passed: $what"
  else
    echo "FAILED: $what: the check ended with $code, not $expected"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  fi
}

plant "the areas as they are" core/planted_fine.h 0 '#include "core/racefile.h"'

view='view/listcolumns.h'
plant "angle brackets" core/planted.h 1 "#include <$view>"
plant "a path up from the area" core/planted.h 1 "#include \"../$view\""
plant "a path through its own area" core/planted.h 1 "#include \"core/../$view\""
plant "a path through another area" core/planted.h 1 "#include \"gui/../$view\""
plant "two blanks" core/planted.h 1 "#include  \"$view\""
plant "a blank after the hash" core/planted.h 1 "# include \"$view\""
plant "a tab and no blank" core/planted.h 1 $'#\tinclude"'"$view"'"'
plant "the digraph for the hash" core/planted.h 1 "%:include \"$view\""
plant "a comment inside" core/planted.h 1 "#include /* the list */ \"$view\""
plant "a comment before" core/planted.h 1 "/* the list */ #include \"$view\""
plant "a comment over lines before" core/planted.h 1 $'/* the\n   list */ #include "'"$view"'"'
plant "a line splice" core/planted.h 1 $'#inc\\\nlude "'"$view"'"'
plant "an absolute path" core/planted.h 1 "#include \"$copy/$view\""
plant "a comment opener in a string before" core/planted.cpp 1 $'const char* pattern = "/*";\n#include "'"$view"'"'
plant "a header behind a macro" core/planted.h 1 $'#define LIST "'"$view"$'"\n#include LIST'
plant "a Qt Gui header in core" core/planted.h 1 '#include <QColor>'
plant "a Qt Gui header by its module in scoring" scoring/planted.h 1 '#include <QtGui/QColor>'
plant "a Qt Widgets header in quotes in core" core/planted.h 1 '#include "QtWidgets/QWidget"'
plant "the online windows in a plain client" online/planted.h 1 '#include "online/zrg_oesv.h"'
plant "Qt Widgets in a plain client" online/planted.h 1 '#include <QWidget>'
plant "another header of the imports in entries" entries/planted.h 1 '#include "imports/textimport.h"'

plant "the import pages in entries" entries/planted.h 0 '#include "imports/importpage.h"'
plant "an online client in view" view/planted.h 0 '#include "online/httploader.h"'
plant "gui in the online windows" online/zrg_planted.h 0 '#include "gui/windowhelpers.h"'
plant "Qt Core in core" core/planted.h 0 $'#include <QString>\n#include <QtCore/QStringList>'
plant "an include in a comment" core/planted.h 0 "// #include \"$view\""
plant "an include in a raw string" core/planted.cpp 0 $'const char* text = R"(\n#include "'"$view"$'"\n)";\n#include "core/racefile.h"'

plant "an include after a raw string" core/planted.cpp 1 $'const char* text = R"x(\n)"\n)x";\n#include "'"$view"'"'

plant "a using-directive at file scope" core/planted.cpp 1 'using namespace Qt;'
plant "a using-directive over two lines" core/planted.cpp 1 $'using\n    namespace Qt;'
plant "a using-directive in an unnamed namespace" core/planted.cpp 1 $'namespace {\nusing namespace Qt;\n}'
plant "a using-directive in a named namespace" core/planted.cpp 0 $'namespace planted {\nusing namespace Qt;\n}'
plant "a using-directive in a function" core/planted.cpp 0 $'void Planted()\n{\n    using namespace Qt;\n}'

# A build's dependency log: one object of core that took a header of view (as an include folder added
# to core's target, or a header only another area's header includes, would make it).
logged() {
  local what=$1 expected=$2 header=$3
  local build=$copy/build
  rm -rf "$build"
  mkdir -p "$build/core/CMakeFiles/zrg_core.dir"
  echo '// a source of core' >"$copy/core/planted.cpp"
  cat >"$build/build.ninja" <<EOF
rule compile
  command = printf '%s: %s %s\n' \$out $copy/core/planted.cpp $header >\$out.d && touch \$out
  depfile = \$out.d
  deps = gcc
build core/CMakeFiles/zrg_core.dir/planted.cpp.o: compile
EOF
  ninja -C "$build" >/dev/null
  judge "$what" core/planted.cpp "$expected" -b "$build"
  rm -rf "$build"
}
if command -v ninja >/dev/null; then
  logged "a header of view the compiler took for core" 1 "$copy/$view"
  logged "a header of core the compiler took for core" 0 "$copy/core/racefile.h"
fi

if ((failures)); then
  echo "$failures cases of the layering check failed"
  exit 1
fi
echo "the layering check fails on every planted wrong include and passes what the rules allow"
