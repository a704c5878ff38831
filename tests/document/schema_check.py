#!/usr/bin/env python3
"""Checks gardens against the .garden JSON Schema: each given garden must be
valid, and the demo garden made unsound in ways the program refuses must be
refused by the schema too. After --species, the same for .species files
against their schema, the first file made unsound. Exits 77 (skipped)
without python3-jsonschema.

    schema_check.py garden.schema.json demo.garden [more.garden ...]
                    [--species species.schema.json a.species [more.species ...]]
"""
import copy
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(77)


def load_validator(schema_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def check_species_files(schema_path, paths):
    """Each .species file valid, and the first one's first species made
    unsound in ways the program refuses refused. Returns whether all held."""
    validator = load_validator(schema_path)
    held = True
    files = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            files[path] = json.load(f)
        for error in validator.iter_errors(files[path]):
            print(f"{path}: {error.json_path}: {error.message}")
            held = False
    unsound = {
        "another format": lambda f, s: f.update(format="garden"),
        "an unknown field": lambda f, s: s.update(colour="red"),
        "no kind": lambda f, s: s.pop("kind"),
        "a leaf size above 3": lambda f, s: s.update(leaves={"size": 4}),
        "a group no kind has": lambda f, s: s.update(petals={"count": 5}),
        "an unknown image": lambda f, s: s.setdefault("images", {}).update(flowers="x.png"),
    }
    first = files[paths[0]]
    for what, change in unsound.items():
        species_file = copy.deepcopy(first)
        change(species_file, next(iter(species_file["species"].values())))
        if validator.is_valid(species_file):
            print(f"the species schema accepts a file with {what}")
            held = False
    if held:
        print(f"{len(paths)} species files valid, {len(unsound)} unsound ones refused")
    return held


def main():
    args = sys.argv[1:]
    species_args = []
    if "--species" in args:
        at = args.index("--species")
        args, species_args = args[:at], args[at + 1:]
    schema_path, garden_paths = args[0], args[1:]
    validator = load_validator(schema_path)

    failed = bool(species_args) and not check_species_files(species_args[0], species_args[1:])
    gardens = {}
    for path in garden_paths:
        with open(path, encoding="utf-8") as f:
            gardens[path] = json.load(f)
        for error in validator.iter_errors(gardens[path]):
            print(f"{path}: {error.json_path}: {error.message}")
            failed = True

    # Changes to the first garden's first plant (the demo's bush) and, for
    # grass, to a grass plant; each makes a garden the program refuses.
    unsound = {
        "unknown field": lambda g, p, grass: p.update(colour="red"),
        "unknown kind": lambda g, p, grass: p.update(kind="oak"),
        "no kind": lambda g, p, grass: p.pop("kind"),
        "quality 0": lambda g, p, grass: p.update(quality=0),
        "fractional quality": lambda g, p, grass: p.update(quality=2.5),
        "too many levels": lambda g, p, grass: p.update(levels=8),
        "levels on grass": lambda g, p, grass: grass.update(levels=1),
        "two coordinates": lambda g, p, grass: p.update(position=[1, 2]),
        "scale 0": lambda g, p, grass: p.update(scale=0),
        "seed beyond int32": lambda g, p, grass: p.update(seed=2**31),
        "control character": lambda g, p, grass: p.update(name="a\nb"),
        "newer version": lambda g, p, grass: g.update(version=5),
        "lod 3": lambda g, p, grass: g.update(lod=3),
        "no plants": lambda g, p, grass: g.pop("plants"),
    }
    base = gardens[garden_paths[0]]
    for what, change in unsound.items():
        garden = copy.deepcopy(base)
        grass = next(p for p in garden["plants"] if p["kind"] == "grass")
        change(garden, garden["plants"][0], grass)
        if validator.is_valid(garden):
            print(f"the schema accepts a garden with {what}")
            failed = True

    # The first garden with a sound scatter, then with the scatter changed in
    # ways the program refuses.
    scattered = copy.deepcopy(base)
    scattered["version"] = 2
    scattered["scatters"] = [{
        "area": {"shape": "rectangle", "size": [10, 10]},
        "kinds": [{"kind": "pine"}, {"kind": "grass"}],
        "count": 10,
    }]
    for error in validator.iter_errors(scattered):
        print(f"the schema refuses a sound scatter: {error.json_path}: {error.message}")
        failed = True
    unsound_scatters = {
        "scatters in version 1": lambda g, s: g.update(version=1),
        "a polygon of two points": lambda g, s: s.update(area={"shape": "polygon", "points": [[0, 0], [1, 0]]}),
        "points on a rectangle": lambda g, s: s["area"].update(points=[[0, 0], [1, 0], [0, 1]]),
        "an unknown shape": lambda g, s: s["area"].update(shape="circle"),
        "count and density": lambda g, s: s.update(density=1),
        "neither count nor density": lambda g, s: s.pop("count"),
        "no kinds": lambda g, s: s.update(kinds=[]),
        "levels on grass": lambda g, s: s["kinds"][1].update(levels=2),
        "weight 0": lambda g, s: s["kinds"][0].update(weight=0),
        "an unknown field": lambda g, s: s.update(colour="red"),
        "a rotation of one number": lambda g, s: s.update(rotation=[90]),
        "scale 0": lambda g, s: s.update(scale=[0, 1]),
        "no variants": lambda g, s: s.update(variants=0),
    }
    for what, change in unsound_scatters.items():
        garden = copy.deepcopy(scattered)
        change(garden, garden["scatters"][0])
        if validator.is_valid(garden):
            print(f"the schema accepts a garden with {what}")
            failed = True

    # The first garden with a sound wind, then with the wind changed in ways
    # the program refuses.
    windy = copy.deepcopy(base)
    windy["version"] = 3
    windy["wind"] = {"direction": 90, "strength": 1, "gustFrequency": 0.2, "turbulence": 0.3}
    for error in validator.iter_errors(windy):
        print(f"the schema refuses a sound wind: {error.json_path}: {error.message}")
        failed = True
    unsound_winds = {
        "wind in version 2": lambda g, w: g.update(version=2),
        "strength above 2": lambda g, w: w.update(strength=2.5),
        "negative strength": lambda g, w: w.update(strength=-0.1),
        "turbulence above 1": lambda g, w: w.update(turbulence=1.5),
        "gusts above 5 a second": lambda g, w: w.update(gustFrequency=6),
        "direction beyond 360": lambda g, w: w.update(direction=400),
        "an unknown field": lambda g, w: w.update(speed=3),
        "a text strength": lambda g, w: w.update(strength="1"),
    }
    for what, change in unsound_winds.items():
        garden = copy.deepcopy(windy)
        change(garden, garden["wind"])
        if validator.is_valid(garden):
            print(f"the schema accepts a garden with {what}")
            failed = True

    # The first garden with a sound species and season, then with them
    # changed in ways the program refuses.
    seasonal = copy.deepcopy(base)
    seasonal["version"] = 4
    seasonal["season"] = "autumn"
    seasonal["species"] = {"birch": {
        "kind": "fig", "description": "slender", "levels": 5,
        "images": {"bark": "birch-bark.png"},
        "season": {"evergreen": False, "colors": [{"at": 0.2}, {"at": 0.6, "color": [0.9, 0.8, 0.2]}],
                   "leafout": [0.02, 0.1], "fall": [0.6, 0.7]},
        "trunk": {"height": 2}, "branches": {"tilt": 20, "count": 2}}}
    seasonal["plants"][0]["kind"] = "birch"
    for error in validator.iter_errors(seasonal):
        print(f"the schema refuses a sound species: {error.json_path}: {error.message}")
        failed = True
    unsound_species = {
        "species in version 3": lambda g, s: g.update(version=3),
        "a season beyond the year": lambda g, s: g.update(season=1.5),
        "an unknown season": lambda g, s: g.update(season="monsoon"),
        "a species named as a kind": lambda g, s: g["species"].update(fig=g["species"]["birch"]),
        "a tilt above 90": lambda g, s: s["branches"].update(tilt=120),
        "a fractional count": lambda g, s: s["branches"].update(count=2.5),
        "a parameter the kind lacks": lambda g, s: s["branches"].update(bend=3),
        "a group the kind lacks": lambda g, s: s.update(roots={"count": 3}),
        "levels above the kind's": lambda g, s: s.update(levels=8),
        "no kind": lambda g, s: s.pop("kind"),
        "an unknown image": lambda g, s: s["images"].update(flowers="x.png"),
        "a colour above 1": lambda g, s: s["season"]["colors"][1].update(color=[1.2, 0, 0]),
    }
    for what, change in unsound_species.items():
        garden = copy.deepcopy(seasonal)
        change(garden, garden["species"]["birch"])
        if validator.is_valid(garden):
            print(f"the schema accepts a garden with {what}")
            failed = True

    if failed:
        sys.exit(1)
    refused = len(unsound) + len(unsound_scatters) + len(unsound_winds) + len(unsound_species)
    print(f"{len(garden_paths)} gardens valid, {refused} unsound ones refused")


main()
