#!/usr/bin/env python3
"""Writes the generated parts of docs/SPECIES.md: the table of the species
library (from species/*.species) and, for every kind, the table of its
shape parameters (from `garden_report --parameters`), each part between its
marker lines. With --check it writes nothing and fails when the file is
not what it would write.

    garden_report --parameters > parameters.json
    species_doc_tables.py parameters.json docs/SPECIES.md species [--check]
"""
import difflib
import json
import pathlib
import sys

LIBRARY = ("<!-- library: made by scripts/species_doc_tables.py -->", "<!-- end library -->")
PARAMETERS = ("<!-- parameters: made by scripts/species_doc_tables.py -->", "<!-- end parameters -->")


def number(value):
    """A parameter's number as garden_report prints it, without a needless .0."""
    return str(int(value)) if float(value).is_integer() else repr(value)


def library_table(species_dir):
    lines = ["| species | kind | description |", "| --- | --- | --- |"]
    for path in sorted(pathlib.Path(species_dir).glob("*.species")):
        for name, species in sorted(json.loads(path.read_text(encoding="utf-8"))["species"].items()):
            link = f"[`{name}`](../species/{path.name})"
            lines.append(f"| {link} | {species['kind']} | {species.get('description', '')} |")
    return lines


def parameter_tables(parameters):
    lines = []
    for kind in parameters["kinds"]:
        name = kind["name"]
        levels = (f"levels {kind['levels']} (at most {kind['maxLevels']})" if "levels" in kind
                  else "no levels")
        leaves = "evergreen" if kind["evergreen"] else "deciduous"
        lines += [f"### {name}", "",
                  f"{kind['description']}. By default quality {kind['quality']}, {levels}; {leaves}.", "",
                  "| parameter | range | default | what it shapes |", "| --- | --- | --- | --- |"]
        for p in kind["parameters"]:
            whole = ", whole" if p["whole"] else ""
            lines.append(f"| `{p['path']}` | {number(p['low'])} to {number(p['high'])}{whole} | "
                         f"{number(p['default'])} | {p['doc']} |")
        lines += ["", f"![What the {name}'s main parameters do](species/{name}.png)", ""]
    return lines[:-1]


def replace_between(text, markers, lines, where):
    begin, end = markers
    if begin not in text or end not in text:
        sys.exit(f"{where}: the markers {begin} and {end} are missing")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    return head + begin + "\n" + "\n".join(lines) + "\n" + end + tail


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    if len(args) != 3:
        sys.exit(__doc__)
    parameters_path, doc_path, species_dir = args
    with open(parameters_path, encoding="utf-8") as f:
        parameters = json.load(f)
    doc = pathlib.Path(doc_path)
    old = doc.read_text(encoding="utf-8")
    new = replace_between(old, LIBRARY, library_table(species_dir), doc_path)
    new = replace_between(new, PARAMETERS, parameter_tables(parameters), doc_path)
    if not check:
        doc.write_text(new, encoding="utf-8")
        return
    if new != old:
        sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), new.splitlines(True), doc_path, "made now"))
        print(f"{doc_path} is out of date: run scripts/species_sheets.sh (or species_doc_tables.py)")
        sys.exit(1)


main()
