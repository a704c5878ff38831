"""Species from Python: defined, planted, saved and read back (in gardens,
in the files they include and in .species files), their parameter tables
against garden_report's, the errors that name their fields, and the
garden's season."""
import hashlib
import json
import os
import pathlib
import struct
import subprocess

import numpy as np
import pytest

import garden

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = pathlib.Path(os.environ.get("GARDEN_TOOLS", ROOT / "build" / "tools"))

BARK_RGBA = (200, 30, 40, 255)


def write_tga(path, rgba, size=4):
    """A true-colour TGA of one colour, top row first."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    r, g, b, a = rgba
    path.write_bytes(header + bytes((b, g, r, a)) * (size * size))


def digest(scene, plant=0):
    h = hashlib.sha256()
    for part in scene.plants[plant].levels[0]:
        for array in (part.positions, part.indices):
            h.update(np.ascontiguousarray(array).tobytes())
    return h.hexdigest()


def flat(g, name):
    """What a species of `g` grows with, its image paths made absolute."""
    s = garden.resolve_species(g, name)
    return (s.kind, dict(s.parameters), s.quality, s.levels, s.season,
            os.path.realpath(s.bark) if s.bark else "", os.path.realpath(s.leaves) if s.leaves else "")


@pytest.fixture
def library(tmp_path, monkeypatch):
    """In a fresh current folder: lib/trees.species (a birch with its own
    bark picture, beside it) written by save_species, and a garden that
    includes it and defines a weeping birch of its own, in autumn."""
    monkeypatch.chdir(tmp_path)
    (tmp_path / "lib").mkdir()
    write_tga(tmp_path / "lib" / "bark.tga", BARK_RGBA)
    birch = garden.Species("birch", "fig", description="white bark", levels=3, bark="lib/bark.tga",
                           parameters={"trunk.height": 2, "branches.tilt": 20},
                           season=garden.LeafSeason(evergreen=False, colors=[garden.SeasonColor(0.5, (0.9, 0.7, 0.1)),
                                                                             garden.SeasonColor(0.9)]))
    garden.save_species([birch], "lib/trees.species")
    g = garden.loads(json.dumps({"format": "garden", "version": 4, "include": ["lib/trees.species"], "plants": []}))
    g.season = "autumn"
    g.species.append(garden.Species("weeping", "birch", parameters={"leaves.droop": 50}))
    g.plants.append(garden.Plant("weeping", (1, 0, 0), garden=g, seed=4))
    g.plants.append(garden.Plant("birch", garden=g, seed=5))
    return g


@pytest.mark.parametrize("path, inline", [
    ("again.garden", False),        # beside the first
    ("sub/again.garden", False),    # elsewhere: the include's path is written from there
    ("sub/again.glb", True),        # an export carries its species standing alone
])
def test_gardens_with_species_round_trip(library, path, inline):
    pathlib.Path(path).parent.mkdir(exist_ok=True)
    if path.endswith(".garden"):
        garden.save(library, path)
        # garden_export writes the same document from the saved one.
        garden.save(library, "first.garden")
        tool = pathlib.Path(path).with_suffix(".tool.garden")
        subprocess.run([str(TOOLS / "garden_export"), "--garden", "first.garden", str(tool)], check=True,
                       capture_output=True)
        assert tool.read_text() == pathlib.Path(path).read_text()
    else:
        garden.export(library, path)
    again = garden.load(path)
    assert again.season == 0.625
    assert again.plants == library.plants
    if inline:
        assert again.includes == ()
        assert sorted(s.name for s in again.species) == ["birch", "weeping"]
    else:
        (include,) = again.includes
        assert os.path.samefile(pathlib.Path(path).parent / include.path, "lib/trees.species")
        assert [s.name for s in include.species] == ["birch"]
        assert [s.name for s in again.species] == ["weeping"]
    if path == "again.garden":
        assert again == library
    for name in ("birch", "weeping"):
        assert flat(again, name) == flat(library, name)
    assert digest(garden.grow(again)) == digest(garden.grow(library))


def test_species_files_round_trip(library):
    # The file's own species come first, then those it includes; saving
    # what was read writes the same text, and elsewhere the image path is
    # written from the new file's folder.
    text = pathlib.Path("lib/trees.species").read_text()
    garden.save_species([garden.Species("reed", "cane", parameters={"stem.length": 1.3})], "reeds.species")
    pathlib.Path("both.species").write_text(json.dumps({
        "format": "species", "version": 1, "include": ["lib/trees.species"],
        "species": {"dwarf": {"kind": "birch", "trunk": {"height": 0.5}}}}))
    dwarf, birch = garden.load_species("both.species")
    assert (dwarf.name, dwarf.kind, dict(dwarf.parameters)) == ("dwarf", "birch", {"trunk.height": 0.5})
    assert birch == library.includes[0].species[0]
    assert pathlib.Path(birch.folder) == pathlib.Path("lib").resolve() and birch.bark == "bark.tga"
    garden.save_species([birch], "lib/copy.species")
    assert pathlib.Path("lib/copy.species").read_text() == text
    garden.save_species([dwarf, birch], "flat.species")  # written in name order
    birch_again, dwarf_again = garden.load_species("flat.species")
    assert dwarf_again == garden.Species("dwarf", "birch", parameters={"trunk.height": 0.5})
    assert birch_again.bark == "lib/bark.tga"
    assert [s.name for s in garden.load_species("reeds.species")] == ["reed"]


def test_parameters_are_the_tables_for_every_kind(library):
    tool = subprocess.run([str(TOOLS / "garden_report"), "--parameters"], capture_output=True, text=True, check=True)
    tables = {k["name"]: k["parameters"] for k in json.loads(tool.stdout)["kinds"]}
    assert list(tables) == garden.kinds()
    for kind in garden.kinds():
        rows = garden.species_parameters(kind)
        assert [r["path"] for r in rows] == [t["path"] for t in tables[kind]], kind
        for row, want in zip(rows, tables[kind]):
            assert (row["group"], row["name"], row["doc"], row["whole"]) == \
                (want["group"], want["name"], want["doc"], want["whole"])
            for key in ("low", "high", "default"):
                assert np.float32(row[key]) == np.float32(want[key]), (kind, row["path"], key)
            assert row["value"] == row["default"]
    # A species' table is its kind's, with the values its derivation sets.
    rows = garden.species_parameters("weeping", garden=library)
    assert [r["path"] for r in rows] == [t["path"] for t in tables["fig"]]
    changed = {r["path"]: r["value"] for r in rows if r["value"] != r["default"]}
    assert changed == {"trunk.height": 2, "branches.tilt": 20, "leaves.droop": 50}


def test_a_species_grows_its_own_shape_and_pictures(library):
    # (species, parameters): none grows as the kind, call for call.
    g = garden.Garden(ground=garden.Ground(size=0), species=[
        garden.Species("plain", "pine"),
        garden.Species("tilted", "pine", parameters={"branches.tilt": 60}),
        garden.Species("bare", "pine", bark=str(pathlib.Path("lib/bark.tga").resolve()))])
    for name in ("pine", "plain", "tilted", "bare"):
        g.plants.append(garden.Plant(name, garden=g, seed=9, name=name))
    scene = garden.grow(g)
    digests = [digest(scene, i) for i in range(4)]
    assert digests[1] == digests[0] and digests[2] != digests[0] and digests[3] == digests[0]
    # The bark picture is among the textures, and the bare pine's trunk
    # is drawn with it; the plain pine's is not.
    (bark,) = [t for t in scene.textures if (t.image.reshape(-1, 4) == BARK_RGBA).all()]
    assert bark.label in {p.material.texture for p in scene.plants[3].levels[0]}
    assert bark.label not in {p.material.texture for p in scene.plants[1].levels[0]}
    # A species of a species grows as the species resolve_species makes of
    # it: its kind with everything its derivation sets.
    weeping = garden.resolve_species(library, "weeping")
    assert (weeping.kind, weeping.levels, dict(weeping.parameters)) == \
        ("fig", 3, {"trunk.height": 2, "branches.tilt": 20, "leaves.droop": 50})
    alone = garden.Garden(season=library.season, species=[weeping], plants=[library.plants[0]])
    assert digest(garden.grow(alone)) == digest(garden.grow(library))


def test_season_by_name_and_number():
    g = garden.Garden(season="autumn", ground=garden.Ground(size=0),
                      plants=[garden.Plant("fig", seed=1)])
    assert g.season == 0.625
    text = garden.dumps(g)
    assert '"season": "autumn"' in text and garden.loads(text).season == 0.625
    g.season = 0.3
    assert g.season == pytest.approx(0.3) and '"season": 0.3,' in garden.dumps(g)
    with pytest.raises(garden.GardenError, match=r"season: 'monsoon' is not a season"):
        g.season = "monsoon"
    # The fig drops its leaves: fewer triangles in winter than as painted.
    g.season = "winter"
    winter = garden.report(g)["frame"]["triangles"]
    g.season = None
    assert winter < garden.report(g)["frame"]["triangles"]
    assert '"season"' not in garden.dumps(g)


@pytest.mark.parametrize("change, message", [
    (lambda g: g.species[0].parameters.__setitem__("branches.tilt", 120),
     'species["weeping"].branches.tilt: 120 is above 90'),
    (lambda g: g.species[0].parameters.__setitem__("branches.tlt", 1),
     'species["weeping"].branches.tlt: not a parameter of a fig\'s shape'),
    (lambda g: setattr(g.species[0], "kind", "oak"),
     'species["weeping"].kind: \'oak\' is not a plant kind'),
    (lambda g: setattr(g.species[0], "kind", "weeping"),
     'species["weeping"].kind: weeping derives from itself (weeping → weeping)'),
    (lambda g: setattr(g.species[0], "name", "fig"), 'species["fig"]: there is a plant kind of that name'),
    (lambda g: g.species.append(garden.Species("birch", "pine")), 'include[0].species["birch"]: defined twice'),
    (lambda g: setattr(g.species[0], "levels", 9), 'species["weeping"].levels: 9 is above 7'),
])
def test_unsound_species_are_refused_naming_the_field(library, change, message):
    change(library)
    for call in (library.validate, lambda: garden.grow(library), lambda: garden.save(library, "x.garden"),
                 lambda: garden.species_parameters("weeping", garden=library)):
        with pytest.raises(garden.GardenError) as caught:
            call()
        assert message in str(caught.value) and "\n" not in str(caught.value)
    assert not pathlib.Path("x.garden").exists()


@pytest.mark.parametrize("call, message", [
    # Pictures are read before anything grows; validate() does not read them.
    (lambda g: (setattr(g.species[0], "leaves", "nope.png"), garden.grow(g)),
     'species["weeping"].images.leaves: nope.png: cannot read: No such file or directory'),
    (lambda g: (setattr(g.species[0], "bark", "lib/trees.species"), garden.export(g, "x.glb")),
     'species["weeping"].images.bark: lib/trees.species: not a PNG, BMP or TGA image'),
    (lambda g: garden.Plant("weeping"), "unknown plant kind 'weeping'"),
    (lambda g: garden.Plant("oak", garden=g), "'oak' is not a plant kind"),
    (lambda g: garden.species_parameters("oak"), "unknown plant kind 'oak'"),
    (lambda g: garden.save_species([garden.Species("dwarf", "birch")], "x.species"),
     'species["dwarf"].kind: \'birch\' is not a plant kind'),
    (lambda g: garden.load_species("none.species"), "none.species: cannot read: No such file or directory"),
])
def test_bad_species_calls_raise(library, call, message):
    with pytest.raises(garden.GardenError) as caught:
        call(library)
    assert message in str(caught.value)
    assert not any(pathlib.Path(p).exists() for p in ("x.glb", "x.species"))


def test_the_species_library_is_found(monkeypatch, tmp_path):
    # GARDEN_SPECIES first; else, for the module where the build made it,
    # the source's species/ folder, when there is one.
    monkeypatch.setenv("GARDEN_SPECIES", str(tmp_path))
    assert garden.species_folder() == str(tmp_path)
    monkeypatch.delenv("GARDEN_SPECIES")
    source = ROOT / "species"
    assert garden.species_folder() == (str(source) if source.is_dir() else "")


SHIPPED = sorted((ROOT / "species").glob("*.species"))


@pytest.mark.parametrize("path", SHIPPED, ids=[p.stem for p in SHIPPED])
def test_every_shipped_species_loads_and_grows(path):
    # Each file of the library opens alone and its species grows in a
    # garden of one plant, drawing its own pictures.
    (species,) = garden.load_species(str(path))
    g = garden.Garden(species=[species])
    g.plants.append(garden.Plant(species.name, garden=g, quality=4))
    scene = garden.grow(g)
    assert sum(len(part.indices) for part in scene.plants[0].levels[0]) > 0
    labels = {t.label for t in scene.textures}
    for image in (species.bark, species.leaves):
        if image:
            assert any(pathlib.Path(image).stem in label for label in labels), (image, labels)
