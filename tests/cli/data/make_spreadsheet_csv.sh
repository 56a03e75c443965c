#!/bin/bash
# Makes the CSV files of this folder as a spreadsheet and pandas really write them: a short sheet
# of the sample game is dumped, edited and saved again by LibreOffice Calc (headless) and by
# pandas. The tests apply the committed files; they need neither program.
#
#   tests/cli/data/make_spreadsheet_csv.sh [path/to/unitedit-cli]
#
# Needs soffice (libreoffice-calc-nogui) and python3 with pandas (python3-pandas).
# The edits, the same in every file (the tests expect exactly these):
#   unit 0 Armor + 10; unit 1 Names[0] "007"; unit 2 Names[0] "1E5"; unit 3 Names[0] "Größe"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
cli=${1:-$root/build/ui/unitedit-cli}
py=/usr/bin/python3  # the system's, which has pandas
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/examples/sample" "$work/game"
fields='Names[0],Armor,W1.Power'
dump() { "$cli" --lang ger dump "$work/game/LIB/UNIT.DAT" --format csv --fields "$fields" "$@"; }
dump > "$work/sheet-utf8-comma.csv"
dump --sep ';' --bom > "$work/sheet-utf8-bom-semicolon.csv"
dump --sep ';' --encoding cp1252 > "$work/sheet-cp1252-semicolon.csv"

# The edits, made on the text as a user makes them in the sheet (names stay quoted, as dumped).
edit() {  # file encoding separator
  "$py" - "$1" "$2" "$3" <<'PY'
import sys
path, encoding, sep = sys.argv[1], sys.argv[2], sys.argv[3]
raw = open(path, 'rb').read()
bom = raw.startswith(b'\xef\xbb\xbf')
lines = raw[3 if bom else 0:].decode(encoding).split('\n')
def cells(i): return lines[i].split(sep)
row = cells(1); row[2] = str(int(row[2]) + 10); lines[1] = sep.join(row)
for i, name in ((2, '007'), (3, '1E5'), (4, 'Größe')):
    row = cells(i); row[1] = '"' + name + '"'; lines[i] = sep.join(row)
open(path, 'wb').write((b'\xef\xbb\xbf' if bom else b'') + '\n'.join(lines).encode(encoding))
PY
}
edit "$work/sheet-utf8-comma.csv" utf-8 ,
edit "$work/sheet-utf8-bom-semicolon.csv" utf-8 ';'
edit "$work/sheet-cp1252-semicolon.csv" cp1252 ';'

# LibreOffice: imported with "quoted field as text" (token 7), saved with the export options
# given. Character sets: 76 UTF-8, 1 Windows-1252.
calc() {  # input import-options export-options output
  local out="$work/lo-$4"
  mkdir -p "$out"
  soffice --headless -env:UserInstallation="file://$work/profile" --infilter="CSV:$2" \
    --convert-to "csv:Text - txt - csv (StarCalc):$3" --outdir "$out" "$work/$1" > /dev/null 2>&1
  cp "$out/${1%.csv}.csv" "$here/$4"
}
calc sheet-utf8-comma.csv 44,34,76,1,,0,true 44,34,76,1 lo-utf8-comma.csv
calc sheet-utf8-comma.csv 44,34,76,1,,0,true 59,34,1,1 lo-cp1252-semicolon.csv
calc sheet-utf8-bom-semicolon.csv 59,34,76,1,,0,true 59,34,76,1 lo-utf8-semicolon-from-bom.csv
calc sheet-cp1252-semicolon.csv 59,34,1,1,,0,true 44,34,1,1 lo-cp1252-comma.csv
# The UTF-8 dump opened as Windows-1252 by mistake and saved as UTF-8: "SpÃ¤htrupp".
calc sheet-utf8-comma.csv 44,34,1,1,,0,true 44,34,76,1 lo-wrong-codepage.csv

# Notes beside the data: a column headed "# Notes" added in the sheet (apply passes over it), and
# the same sheet with the name cell of unit 5 left empty (apply refuses it).
notes() {  # output gap|full
  "$py" - "$work/sheet-utf8-comma.csv" "$work/$1" "$2" <<'PY'
import sys
src, dst, gap = sys.argv[1], sys.argv[2], sys.argv[3] == 'gap'
lines = open(src, encoding='utf-8').read().split('\n')
lines[0] += ',"# Notes"'
for i in range(1, len(lines)):
    if lines[i]:
        lines[i] += ',' + ('"Armour checked, see the forum"' if i == 2 else '')
if gap:
    row = lines[6].split(',')
    row[1] = ''
    lines[6] = ','.join(row)
open(dst, 'w', encoding='utf-8').write('\n'.join(lines))
PY
}
notes sheet-notes.csv full
notes sheet-notes-gap.csv gap
calc sheet-notes.csv 44,34,76,1,,0,true 44,34,76,1 lo-notes.csv
calc sheet-notes-gap.csv 44,34,76,1,,0,true 44,34,76,1 lo-notes-gap.csv
# "Unicode text": UTF-16 (character set 65535) with its byte-order mark, separated by tabs.
calc sheet-utf8-comma.csv 44,34,76,1,,0,true 9,34,65535,1 lo-utf16-tab.csv

# pandas: the dump read (names as text, as README advises), edited in pandas and written back
# in three ways.
"$cli" --lang ger dump "$work/game/LIB/UNIT.DAT" --format csv --fields "$fields" > "$work/sheet-plain.csv"
"$py" - "$work/sheet-plain.csv" "$here" <<'PY'
import sys, pandas as pd
sheet, here = sys.argv[1:3]
df = pd.read_csv(sheet, dtype={'Names[0]': str}, keep_default_na=False)
df.loc[df.Unit == 0, 'Armor'] += 10
df.loc[df.Unit == 1, 'Names[0]'] = '007'
df.loc[df.Unit == 2, 'Names[0]'] = '1E5'
df.loc[df.Unit == 3, 'Names[0]'] = 'Größe'
df.to_csv(f'{here}/pandas-index.csv')                       # with its unnamed index column
df.to_csv(f'{here}/pandas-semicolon-bom.csv', sep=';', index=False, encoding='utf-8-sig')
df.to_csv(f'{here}/pandas-cp1252.csv', index=False, encoding='cp1252')
PY
# The README's JSON recipe on a sheet with gaps: names read as text, empty cells left NaN, which
# to_json writes as null (a number column with a gap becomes floats: 130.0).
"$py" - "$work/sheet-plain.csv" "$here" <<'PY'
import sys, pandas as pd
sheet, here = sys.argv[1:3]
df = pd.read_csv(sheet, dtype={'Names[0]': str})
df.loc[df.Unit == 0, 'Armor'] += 10
df.loc[df.Unit == 1, 'Names[0]'] = '007'
df.loc[df.Unit == 2, 'Names[0]'] = '1E5'
df.loc[df.Unit == 3, 'Names[0]'] = 'Größe'
df.loc[df.Unit == 5, 'Names[0]'] = None
df.loc[df.Unit == 6, 'Armor'] = None
df.to_json(f'{here}/pandas-records.json', orient='records', force_ascii=False)
PY
echo "Wrote the CSV files in $here"
