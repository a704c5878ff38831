#!/usr/bin/env python3
"""Writes the species parts of the JSON Schemas from the plant kinds'
parameter tables, as `garden_report --parameters` prints them: the
`species`, `leafSeason` and `speciesMap` definitions of
gardens/garden.schema.json, and gardens/species.schema.json (the .species
file). With --check it writes nothing and exits 1 when either file is not
what the tables give.

    species_schema.py PARAMETERS.json SCHEMA_DIR [--check]
"""
import copy
import json
import sys

KNOWN = ["kind", "description", "quality", "levels", "images", "season"]


def parameter_schema(p):
    s = {"type": "integer" if p["whole"] else "number", "minimum": p["low"], "maximum": p["high"],
         "default": p["default"], "description": p["doc"]}
    return s


def kind_rule(kind):
    groups = {}
    for p in kind["parameters"]:
        groups.setdefault(p["group"], {})[p["name"]] = parameter_schema(p)
    properties = {g: {"type": "object", "additionalProperties": False, "properties": members}
                  for g, members in groups.items()}
    if "maxLevels" in kind:
        properties["levels"] = {"maximum": kind["maxLevels"]}
    else:
        properties["levels"] = False
    return {
        "if": {"properties": {"kind": {"const": kind["name"]}}},
        "then": {"properties": properties, "propertyNames": {"enum": KNOWN + list(groups)}},
    }


def definitions(kinds):
    text = {"$ref": "#/$defs/text"}
    unit = {"type": "number", "minimum": 0, "maximum": 1}
    span = {"type": "array", "prefixItems": [unit, unit], "items": False, "minItems": 2}
    leaf_season = {
        "type": "object",
        "additionalProperties": False,
        "description": "How the species' leaves go through the year (docs/FORMAT.md, Seasons).",
        "properties": {
            "evergreen": {"type": "boolean", "default": True},
            "colors": {
                "type": "array",
                "maxItems": 64,
                "items": {
                    "type": "object",
                    "required": ["at"],
                    "additionalProperties": False,
                    "properties": {
                        "at": unit,
                        "color": {"type": "array", "prefixItems": [unit, unit, unit], "items": False,
                                  "minItems": 3, "description": "The leaves' average colour; none: as painted."},
                    },
                },
            },
            "leafout": span,
            "fall": span,
        },
    }
    species = {
        "type": "object",
        "required": ["kind"],
        "description": "A species: a kind (or another species) with shape parameters of its own (docs/SPECIES.md).",
        "properties": {
            "kind": dict(text, description="The kind or species it derives from."),
            "description": text,
            "quality": {"type": "integer", "minimum": 1, "maximum": 64},
            "levels": {"type": "integer", "minimum": 0},
            "images": {"type": "object", "additionalProperties": False,
                       "properties": {"bark": text, "leaves": text},
                       "description": "PNG, BMP or TGA files, relative to the document."},
            "season": {"$ref": "#/$defs/leafSeason"},
        },
        "additionalProperties": {"type": "object", "additionalProperties": {"type": "number"}},
        "allOf": [kind_rule(k) for k in kinds],
    }
    names = [k["name"] for k in kinds]
    species_map = {
        "type": "object",
        "maxProperties": 1000,
        "propertyNames": {"allOf": [text, {"not": {"enum": names}}]},
        "additionalProperties": {"$ref": "#/$defs/species"},
    }
    return {"species": species, "leafSeason": leaf_season, "speciesMap": species_map}


def species_file_schema(garden_schema):
    defs = {k: copy.deepcopy(garden_schema["$defs"][k]) for k in ("text", "species", "leafSeason", "speciesMap")}
    return {
        "$schema": "https://json-schema.org/draft/2020-12/schema",
        "title": "species",
        "description": "A .species file: species a garden includes (docs/FORMAT.md, Species).",
        "type": "object",
        "required": ["format", "version", "species"],
        "additionalProperties": False,
        "properties": {
            "format": {"const": "species"},
            "version": {"type": "integer", "minimum": 1, "maximum": 1},
            "include": {"type": "array", "maxItems": 100, "items": {"$ref": "#/$defs/text"},
                        "description": ".species files, relative to this one."},
            "species": {"$ref": "#/$defs/speciesMap"},
        },
        "$defs": defs,
    }


def dump(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def main():
    parameters_path, schema_dir = sys.argv[1], sys.argv[2]
    check = "--check" in sys.argv[3:]
    with open(parameters_path, encoding="utf-8") as f:
        kinds = json.load(f)["kinds"]
    garden_path = f"{schema_dir}/garden.schema.json"
    species_path = f"{schema_dir}/species.schema.json"
    with open(garden_path, encoding="utf-8") as f:
        old_garden = f.read()
    garden = json.loads(old_garden)
    garden["$defs"].update(definitions(kinds))
    new_garden = dump(garden)
    new_species = dump(species_file_schema(garden))
    try:
        with open(species_path, encoding="utf-8") as f:
            old_species = f.read()
    except FileNotFoundError:
        old_species = ""
    if check:
        stale = [p for p, old, new in ((garden_path, old_garden, new_garden), (species_path, old_species, new_species))
                 if old != new]
        for p in stale:
            print(f"{p} is not what the parameter tables give: run scripts/species_schema.py", file=sys.stderr)
        return 1 if stale else 0
    with open(garden_path, "w", encoding="utf-8") as f:
        f.write(new_garden)
    with open(species_path, "w", encoding="utf-8") as f:
        f.write(new_species)
    return 0


if __name__ == "__main__":
    sys.exit(main())
