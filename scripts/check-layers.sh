#!/usr/bin/env bash
# The layering check: every include of every file of the program's areas, resolved to the file the
# compiler takes, against the rules of the block under "The layering check" in ARCHITECTURE.md (which
# says, for the files of each area, what they may include). So a wrong include fails however it is
# spelled: in quotes or angle brackets, through "..", through another area's folder, with blanks
# anywhere. Beside it, after a build, the compiler's own lists of what each object of the program
# included (ninja's dependency log), and a using-directive at file scope, which in a unity batch reaches
# every later file of the batch.
#
#   scripts/check-layers.sh [-b BUILD_FOLDER] [SOURCE_FOLDER]
#
# SOURCE_FOLDER defaults to this checkout, BUILD_FOLDER to its build/ when that holds a current build
# (the compiler's lists are read only from a build no source is newer than). Exit 0: every area
# includes only what it may; 1: something is included that must not be (each is printed); 2: the check
# cannot run.
set -euo pipefail
build=
while getopts "b:" option; do
  case $option in
    b) build=$OPTARG ;;
    *) sed -n '10p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
root=$(realpath "${1:-$(dirname "$0")/..}")
cd "$root"
if [[ -z $build && -f build/.ninja_deps ]]; then
  build=build
fi
areas=(core scoring gui online imports entries races view app)

# The rules: "pattern: item item ..." lines of the block; the first pattern a file matches holds.
rules=$(awk '/^### / { inside = ($0 == "### The layering check"); next }
             inside && /^    [^ ]+: / { sub(/^    /, ""); print }' ARCHITECTURE.md)
if [[ -z $rules ]]; then
  echo "ARCHITECTURE.md holds no layering rules" >&2
  exit 2
fi

# Qt's header folder, where <QColor> is found as QtGui/QColor.
qt=
if command -v qtpaths6 >/dev/null; then
  qt=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)
fi
if [[ ! -d $qt/QtCore ]]; then
  qt=$(compgen -G '/usr/include/*/qt6' | head -n 1 || true)
fi
if [[ ! -d $qt/QtCore ]]; then
  echo "The layering check cannot run: Qt's headers are not installed (scripts/install-deps.sh)" >&2
  exit 2
fi
qt=$(realpath "$qt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(find "${areas[@]}" \( -type f -o -type l \) ! -name CMakeLists.txt | LC_ALL=C sort)

# Every include directive and every using-directive at file scope, read as the preprocessor reads the
# text: line splices joined, comments dropped (a "//" or "/*" inside a string or character literal is
# none), "#" or "%:", blanks anywhere.
#   I <file> <line> <q|a> <header as written>
#   R <file> <line> <text>     an include whose header is no "..." or <...>
#   N <file> <line>            a using-directive at file scope (or in an unnamed namespace)
awk -v OFS='\t' '
function lex(s,    pre, tok, digits) {
  code = ""; bare = ""
  while (s != "") {
    if (inComment) {
      p = index(s, "*/")
      if (p == 0) return
      s = substr(s, p + 2); inComment = 0; code = code " "; bare = bare " "
      continue
    }
    if (inRaw) {
      p = index(s, ")" rawEnd "\"")
      if (p == 0) return
      s = substr(s, p + length(rawEnd) + 2); inRaw = 0; code = code "\"\""; bare = bare "\"\""
      continue
    }
    if (!match(s, /\/\*|\/\/|"|\047/)) { code = code s; bare = bare s; return }
    pre = substr(s, 1, RSTART - 1); tok = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH)
    code = code pre; bare = bare pre
    if (tok == "//") return
    if (tok == "/*") { inComment = 1; commentLeadsLine = code ~ /^[ \t]*$/; continue }
    if (tok == "\"") {
      if (pre ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/ && match(s, /^[^()\\ \t]*\(/)) {
        rawEnd = substr(s, 1, RLENGTH - 1); s = substr(s, RLENGTH + 1); inRaw = 1
        continue
      }
      if (match(s, /^([^"\\]|\\.)*"/)) { code = code "\"" substr(s, 1, RLENGTH); s = substr(s, RLENGTH + 1) }
      else { code = code "\"" s; s = "" }
      bare = bare "\"\""
      continue
    }
    # A quote inside a number (1\0470000) separates digits; else it opens a character literal.
    if (match(pre, /[0-9A-Za-z_.]+$/) && substr(pre, RSTART, 1) ~ /[0-9.]/) { code = code "\047"; bare = bare "\047"; continue }
    if (match(s, /^([^\047\\]|\\.)*\047/)) s = substr(s, RLENGTH + 1)
    else s = ""
    code = code "\047\047"; bare = bare "\047\047"
  }
}
function fileScope(    i) {
  for (i = 1; i <= depth; ++i)
    if (scope[i] != "unnamed" && scope[i] != "linkage") return 0
  return 1
}
function statements(s) {
  while (match(s, /[{};]/)) {
    pending = pending " " substr(s, 1, RSTART - 1); ch = substr(s, RSTART, 1); s = substr(s, RSTART + 1)
    if (ch == "{") {
      kind = "other"
      if (pending ~ /(^|[^A-Za-z0-9_])namespace[ \t]*$/) kind = "unnamed"
      else if (pending ~ /(^|[^A-Za-z0-9_])namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*$/) kind = "named"
      else if (pending ~ /(^|[^A-Za-z0-9_])extern[ \t]*""[ \t]*$/) kind = "linkage"
      scope[++depth] = kind
    } else if (ch == "}") {
      if (depth > 0) --depth
    } else if (pending ~ /^[ \t]*using[ \t]+namespace([^A-Za-z0-9_]|$)/ && fileScope()) {
      print "N", FILENAME, start
    }
    pending = ""
  }
  pending = pending " " s
}
FNR == 1 { inComment = 0; inRaw = 0; depth = 0; pending = ""; joined = ""; start = 0; commentLeadsLine = 0 }
{
  line = $0
  sub(/\r$/, "", line)
  if (joined == "") start = FNR
  if (line ~ /\\$/) { joined = joined substr(line, 1, length(line) - 1); next }
  line = joined line; joined = ""
  # A comment is one blank, the line ends inside it: a directive may follow a comment that began a line.
  lineStart = inRaw ? 0 : (inComment ? commentLeadsLine : 1)
  lex(line)
  if (lineStart && match(code, /^[ \t]*(#|%:)[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/)) {
    header = substr(code, RLENGTH + 1)
    if (RLENGTH > 0 && substr(code, RLENGTH, 1) !~ /[A-Za-z0-9_]/) header = substr(code, RLENGTH)
    sub(/^[ \t]+/, "", header); sub(/[ \t]+$/, "", header)
    if (match(header, /^"[^"]*"$/)) print "I", FILENAME, start, "q", substr(header, 2, length(header) - 2)
    else if (match(header, /^<[^>]*>$/)) print "I", FILENAME, start, "a", substr(header, 2, length(header) - 2)
    else print "R", FILENAME, start, code
    next
  }
  if (lineStart && code ~ /^[ \t]*(#|%:)/) next
  statements(bare)
}' "${files[@]}" >"$work/found"

# The places each header may be, in the compiler's order: for "..." the including file's folder, then
# the source folder (an include folder of every area); for <...> the source folder; then Qt's.
awk -F '\t' -v root="$root" -v qt="$qt" '
$1 == "I" {
  h = $5
  if (h ~ /^\//) { print h; print h; print h; next }
  dir = $2; sub(/\/[^\/]*$/, "", dir)
  print ($4 == "q" ? root "/" dir "/" h : root "/" h)
  print root "/" h
  print qt "/" h
}' "$work/found" >"$work/candidates"
: >"$work/resolved"
: >"$work/existing"
if [[ -s $work/candidates ]]; then
  xargs -d '\n' realpath -m -- <"$work/candidates" >"$work/resolved"
  xargs -d '\n' realpath -e -q -- <"$work/candidates" >"$work/existing" || true
fi
# The headers directly in each Qt module's folder, for the names without a folder (<QColor>).
find "$qt" -mindepth 2 -maxdepth 2 ! -type d -printf '%P\n' >"$work/qtheaders"

# The compiler's own lists, from a build no source file is newer than.
: >"$work/compiled"
if [[ -n $build ]]; then
  build=$(realpath "$build")
  if command -v ninja >/dev/null && [[ -f $build/.ninja_deps ]]; then
    ninja -C "$build" -t deps 2>/dev/null | awk -v areas="${areas[*]}" -v root="$root" -v build="$build" '
      BEGIN { n = split(areas, a, " "); for (i = 1; i <= n; ++i) isArea[a[i]] = 1 }
      /^[^ ]/ {
        object = $1; sub(/:$/, "", object)
        split(object, part, "/")
        keep = isArea[part[1]] && part[2] == "CMakeFiles" && object ~ /\.o$/
        next
      }
      keep && NF { print build "/" object "\t" ($1 ~ /^\// ? $1 : build "/" $1) }' >"$work/objectdeps"
    if [[ -s $work/objectdeps ]]; then
      # An object older than a source it was made of holds a stale list: it is left out, and said so.
      cut -f1,2 --output-delimiter=$'\n' "$work/objectdeps" | sort -u | xargs -d '\n' stat -c '%.9Y %n' -- \
        2>/dev/null >"$work/mtimes" || true
      awk -v build="$build/" -v times="$work/mtimes" '
        FILENAME == times { time = $1; sub(/^[^ ]* /, ""); mtime[$0] = time; next }
        { object = $1; dep = $2 }
        index(dep, build) == 1 { next } # made by the build itself
        !(object in mtime) || !(dep in mtime) || mtime[dep] + 0 > mtime[object] + 0 { stale[object] = 1 }
        END { for (object in stale) print object }' "$work/mtimes" FS='\t' "$work/objectdeps" >"$work/stale"
      if [[ -s $work/stale ]]; then
        echo "layering check: $(wc -l <"$work/stale") objects in $build are older than their sources; their" \
          "compiler's lists are checked after the next build" >&2
      fi
      awk -F '\t' -v stale="$work/stale" 'FILENAME == stale { old[$0] = 1; next } !($1 in old)' "$work/stale" \
        "$work/objectdeps" >"$work/current"
      if [[ -s $work/current ]]; then
        cut -f2 "$work/current" | xargs -d '\n' realpath -m -- | paste <(cut -f1 "$work/current") - >"$work/compiled"
      fi
    fi
  fi
fi

awk -F '\t' -v root="$root" -v qt="$qt" -v build="$build" -v rules="$rules" '
function pattern(glob,    r) {
  r = glob
  gsub(/[.+^$(){}|\[\]\\]/, "\\\\&", r)
  gsub(/\*/, ".*", r)
  gsub(/\?/, ".", r)
  return "^" r "$"
}
function ruleOf(file,    i) {
  for (i = 1; i <= ruleCount; ++i)
    if (file ~ filePattern[i]) return i
  return 0
}
function allowed(rule, item,    k, ok) {
  ok = 0
  for (k = 1; k <= itemCount[rule]; ++k) {
    if (item ~ itemPattern[rule, k]) {
      if (itemDenies[rule, k]) return 0
      ok = 1
    }
  }
  return ok
}
function inTree(path) { return index(path, root "/") == 1 ? substr(path, length(root) + 2) : "" }
function inQt(path) { return index(path, qt "/") == 1 ? "<" substr(path, length(qt) + 2) ">" : "" }
BEGIN {
  ruleCount = split(rules, line, "\n")
  for (i = 1; i <= ruleCount; ++i) {
    p = index(line[i], ":")
    ruleText[i] = line[i]
    gsub(/[ \t]+/, " ", ruleText[i])
    filePattern[i] = pattern(substr(line[i], 1, p - 1))
    n = split(substr(line[i], p + 1), items, " ")
    itemCount[i] = n
    for (k = 1; k <= n; ++k) {
      itemDenies[i, k] = substr(items[k], 1, 1) == "-"
      itemPattern[i, k] = pattern(itemDenies[i, k] ? substr(items[k], 2) : items[k])
    }
  }
}
FILENAME ~ /\/existing$/ { exists[$0] = 1; next }
FILENAME ~ /\/resolved$/ { resolved[++resolvedCount] = $0; next }
FILENAME ~ /\/qtheaders$/ {
  name = $0; sub(/^[^\/]*\//, "", name)
  if (!(name in qtModuleOf) || $0 ~ /^QtCore\//) qtModuleOf[name] = $0
  next
}
FILENAME ~ /\/found$/ && $1 == "I" {
  ++includes
  file = $2; where = $2 ":" $3
  rule = ruleOf(file)
  if (!rule) { if (!(file in unruled)) { unruled[file] = 1; print file ": no layering rule names this file" } ; failed = 1; next }
  item = ""
  for (c = 1; c <= 3 && item == ""; ++c) {
    r = resolved[(includes - 1) * 3 + c]
    if (r in exists) item = inTree(r) != "" ? inTree(r) : (inQt(r) != "" ? inQt(r) : "-")
  }
  if (item == "" && $5 !~ /\//) {
    if ($5 in qtModuleOf) item = "<" qtModuleOf[$5] ">"
  } else if (item == "" && $5 ~ /^Qt[A-Za-z0-9]*\//) {
    item = "<" $5 ">"
  }
  if (item == "" || item == "-") next # a system header
  if (!allowed(rule, item)) {
    print where ": includes " item " (written " ($4 == "q" ? "\"" $5 "\"" : "<" $5 ">") "), which " ruleText[rule] " leaves out"
    failed = 1
  }
  next
}
FILENAME ~ /\/found$/ && $1 == "R" {
  print $2 ":" $3 ": an include the check cannot read (its header is no \"...\" or <...>): " $4
  failed = 1
  next
}
FILENAME ~ /\/found$/ && $1 == "N" {
  print $2 ":" $3 ": a using-directive at file scope, which reaches every later file of its unity batch"
  failed = 1
  next
}
FILENAME ~ /\/compiled$/ {
  # The object of one area target holds that area'\''s files only: the rule of its first source file.
  object = $1
  item = inTree($2)
  if (item == "" || index($2, build "/") == 1) next
  if (!(object in objectRule)) {
    if (item ~ /\.(cpp|cxx|cc)$/) { objectRule[object] = ruleOf(item); objectSource[object] = item }
    else { heldBack[object] = heldBack[object] "\n" item; next }
    n = split(heldBack[object], earlier, "\n")
    for (k = 2; k <= n; ++k) checkCompiled(object, earlier[k])
  }
  checkCompiled(object, item)
  next
}
function checkCompiled(object, item,    rule) {
  rule = objectRule[object]
  if (rule && !allowed(rule, item) && !((object, item) in told)) {
    told[object, item] = 1
    print objectSource[object] " (compiled into " substr(object, length(build) + 2) "): the compiler took " item \
      ", which " ruleText[rule] " leaves out"
    failed = 1
  }
}
END { exit failed }
' "$work/existing" "$work/resolved" "$work/qtheaders" "$work/found" "$work/compiled" >"$work/report" && status=0 || status=$?
if ((status == 0)); then
  compiled=
  if [[ -s $work/compiled ]]; then
    compiled=", and so do the compiler's lists of $(cut -f1 "$work/compiled" | sort -u | wc -l) objects in $build"
  fi
  echo "layering check: ${#files[@]} files of ${#areas[@]} areas include only what they may$compiled"
  exit 0
fi
if ((status == 1)); then
  echo "A layer includes what it must not:"
  sed 's/^/    /' "$work/report"
  exit 1
fi
echo "The layering check cannot run" >&2
cat "$work/report" >&2
exit 2
