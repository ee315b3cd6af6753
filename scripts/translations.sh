#!/usr/bin/env bash
# Brings the translation files in translations/ up to date with the texts in
# the library's sources, through Qt's lupdate: glimra.ts, the template a new
# translation starts from (copy it to glimra_LANG.ts and translate it in Qt
# Linguist), and every glimra_*.ts, whose translations are kept. A test checks
# that the files hold every text of the sources (tests/package/check_translations.py).
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate="$(command -v lupdate6 || command -v lupdate)"
"$lupdate" -silent -I . -locations none -no-obsolete glimra -ts translations/glimra.ts
for ts in translations/glimra_*.ts; do
  lang="${ts##*/glimra_}"
  "$lupdate" -silent -I . -locations none -no-obsolete -target-language "${lang%.ts}" glimra -ts "$ts"
done
