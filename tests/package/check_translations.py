#!/usr/bin/env python3
"""Checks translations/ against the texts of the library's sources.

Usage: check_translations.py LUPDATE SOURCE_DIR

lupdate reads the sources into a fresh template; the template in
translations/glimra.ts and every glimra_LANG.ts must hold exactly its texts
(scripts/translations.sh brings them up to date), and every text of a
glimra_LANG.ts must be translated.
"""
import pathlib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(ts):
    root = ET.parse(ts).getroot()
    found = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            found[(name, message.findtext("source"))] = translation
    return found


def main():
    lupdate, source = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        fresh = pathlib.Path(work) / "glimra.ts"
        subprocess.run([lupdate, "-silent", "-I", str(source), "-locations", "none",
                        "-no-obsolete", str(source / "glimra"), "-ts", str(fresh)], check=True)
        texts = set(messages(fresh))
    if not texts:
        print("lupdate found no texts in the sources", file=sys.stderr)
        return 1
    failures = []
    files = sorted((source / "translations").glob("glimra*.ts"))
    if not any(f.name != "glimra.ts" for f in files):
        failures.append("no translation glimra_LANG.ts ships")
    for ts in files:
        held = messages(ts)
        for context, text in sorted(texts - set(held)):
            failures.append(f"{ts.name}: lacks {context} \"{text}\"")
        for context, text in sorted(set(held) - texts):
            failures.append(f"{ts.name}: holds {context} \"{text}\", which no source says")
        if ts.name == "glimra.ts":
            continue
        for (context, text), translation in sorted(held.items()):
            if translation is None or translation.get("type") or not (translation.text or "").strip():
                failures.append(f"{ts.name}: {context} \"{text}\" is not translated")
    if failures:
        print("\n".join(failures) + "\n(scripts/translations.sh updates the files)", file=sys.stderr)
        return 1
    print(f"{len(texts)} texts, in {len(files)} translation files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
