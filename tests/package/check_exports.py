#!/usr/bin/env python3
"""Checks that a shared libglimra exports its public API only.

Usage: check_exports.py LIBRARY HEADER_DIR...

Every dynamic symbol the library defines (nm -DC --defined-only) must be
  - of namespace glimra, with each enclosing class defined in an installed
    header and its own name written in one, or
  - a weak instantiation of a standard or Qt template, or the linker's own.
No symbol may be of an anonymous namespace nor a lambda that no header's
template made, and no strong symbol
may stand outside namespace glimra. Prints every offending symbol.
"""
import pathlib
import re
import subprocess
import sys

PREFIXES = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ",
            "non-virtual thunk to ", "virtual thunk to ", "guard variable for ",
            "covariant return thunk to ")
LINKER = {"__bss_start", "_end", "_edata", "_init", "_fini"}
ASAN_ODR = "__odr_asan."
# What moc writes for a Q_OBJECT class, declared by the macro.
MOC = {"metaObject", "qt_metacast", "qt_metacall", "qt_static_metacall", "staticMetaObject"}
TEMPLATE_ROOTS = ("std", "__gnu_cxx")


def split_top(text, sep="::"):
    """Splits at sep outside <>, () and []."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        elif depth == 0 and text.startswith(sep, i):
            parts.append(text[start:i])
            i += len(sep)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    return parts


def entity(name):
    """The qualified name of a demangled symbol, without its parameters and
    without the return type that a function template's name begins with."""
    depth, end = 0, len(name)
    for i, c in enumerate(name):
        if c in "<[{":
            depth += 1
        elif c in ">]}":
            depth -= 1
        elif c == "(" and depth == 0 and not name[:i].endswith("operator"):
            end = i
            break
    name, depth, start = name[:end], 0, 0
    for i, c in enumerate(name):
        if c in "<([{":
            depth += 1
        elif c in ">)]}":
            depth -= 1
        elif c == " " and depth == 0 and not name[:i].endswith("operator"):
            start = i + 1
    return name[start:]


def bare(component):
    """A name component without template arguments and ABI tags."""
    component = re.sub(r"\[abi:[^\]]*\]", "", component)
    cut = component.find("<")
    return component if cut <= 0 or component.startswith("operator") else component[:cut]


def header_facts(dirs):
    classes, words = set(), set()
    for d in dirs:
        for header in pathlib.Path(d).rglob("*.h"):
            text = header.read_text(encoding="utf-8", errors="replace")
            words.update(re.findall(r"[A-Za-z_]\w*", text))
            for m in re.finditer(
                    r"^\s*(?:class|struct|union)\s+(?:GLIMRA_EXPORT\s+)?(\w+)(?:\s+final)?\s*(?::[^;{]*)?\{",
                    text, re.M):
                classes.add(m.group(1))
    return classes, words


def problem(kind, name, classes, words):
    if "(anonymous namespace)" in name:
        return "of an anonymous namespace"
    # A lambda's type is the library's own unless a header's template made it.
    if "{lambda" in name and kind not in "VWuvw":
        return "a lambda"
    if name in LINKER:
        return None
    # The address sanitizer marks each exported global with one of its own,
    # which names the global mangled; the global itself is checked as it is.
    if name.startswith(ASAN_ODR):
        return None
    what = name
    for prefix in PREFIXES:
        if what.startswith(prefix):
            what = what[len(prefix):]
            break
    # A lambda's type is named after the function that holds it.
    is_type = name.startswith(("vtable for", "typeinfo", "VTT for")) and "{lambda" not in name
    path = [bare(c.strip()) for c in split_top(entity(what))]
    if path[0] != "glimra":
        weak = kind in "VWuvw"
        if weak and (path[0] in TEMPLATE_ROOTS or path[0].startswith("Q") or is_type):
            return None
        return "outside namespace glimra"
    enclosing = path[1:] if is_type else path[1:-1]
    last = None if is_type else path[-1]
    for c in enclosing:
        if c not in classes:
            return f"{c} is no class of the installed headers"
    if last is None or last.startswith(("operator", "~")) or last in MOC or last in classes:
        return None
    if last not in words:
        return f"{last} is declared in no installed header"
    return None


def main():
    library, dirs = sys.argv[1], sys.argv[2:]
    classes, words = header_facts(dirs)
    listing = subprocess.run(["nm", "-DC", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    bad, count = [], 0
    for line in listing.splitlines():
        fields = line.split(" ", 2)
        if len(fields) < 3:
            continue
        count += 1
        why = problem(fields[1], fields[2], classes, words)
        if why:
            bad.append(f"  {fields[2]}: {why}")
    if not count:
        print(f"{library} exports nothing", file=sys.stderr)
        return 1
    if bad:
        print(f"{library} exports {len(bad)} symbols beyond its public API:", file=sys.stderr)
        print("\n".join(bad[:200]), file=sys.stderr)
        return 1
    print(f"{library}: {count} symbols, all of the public API")
    return 0


if __name__ == "__main__":
    sys.exit(main())
