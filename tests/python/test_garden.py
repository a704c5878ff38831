"""The garden module from Python: documents, growing, export, snapshots and
the report, checked against the tools' own output."""
import ast
import hashlib
import json
import os
import pathlib
import subprocess
import threading

import numpy as np
import pytest

import garden

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEMO = ROOT / "gardens" / "demo.garden"
TOOLS = pathlib.Path(os.environ.get("GARDEN_TOOLS", ROOT / "build" / "tools"))


def triangles(scene, level=0):
    """Triangles each plant draws, counted per plant as the frame draws them."""
    return sum(len(part.indices) + part.dropped for plant in scene.plants for part in plant.levels[level])


def shape_digest(part_lists):
    h = hashlib.sha256()
    for part in part_lists:
        for array in (part.positions, part.normals, part.texcoords, part.indices):
            h.update(np.ascontiguousarray(array).tobytes())
    return h.hexdigest()


@pytest.fixture(scope="module")
def demo():
    return garden.load(str(DEMO))


def test_report_is_the_tools_and_meshes_hold_its_triangles(demo):
    report = garden.report(demo)
    tool = subprocess.run([str(TOOLS / "garden_report"), "--garden", str(DEMO)], capture_output=True, text=True,
                          check=True)
    assert report == json.loads(tool.stdout)
    scene = garden.grow(demo)
    assert [p.name for p in scene.plants[:-1]] == [p["list"] for p in report["plants"]]
    assert triangles(scene) == report["frame"]["triangles"]
    # Every material's texture is one the scene hands over, with its pixels.
    labels = {t.label: t for t in scene.textures}
    for plant in scene.plants:
        for part in plant.levels[0]:
            assert part.positions.dtype == np.float32 and part.positions.shape == part.normals.shape
            assert part.indices.max() < len(part.positions)
            if part.material.texture is not None:
                assert labels[part.material.texture].image.ndim == 3


def test_documents_round_trip(demo, tmp_path):
    text = DEMO.read_text()
    assert garden.dumps(demo) == text
    assert garden.loads(text) == demo
    changed = demo.copy()
    changed.plants[2].seed = 77           # changed in place, not in a copy
    changed.plants.append(garden.Plant("pine", (3, 0, -2), seed=5, name="new pine"))
    changed.scatters.append(garden.Scatter("wood", area=garden.Polygon([(0, 0), (8, 0), (4, 6)]),
                                           kinds=[garden.ScatterKind("grass", 2), garden.ScatterKind("cane")],
                                           count=30, spacing=0.5, variants=2))
    changed.wind = garden.Wind(direction=90, strength=1.5)
    assert changed != demo and demo.plants[2].seed is None
    path = tmp_path / "changed.garden"
    garden.save(changed, str(path))
    assert garden.load(str(path)) == changed
    # The garden an export carries comes back from the file too.
    glb = tmp_path / "changed.glb"
    garden.export(changed, str(glb))
    assert garden.load(str(glb)) == changed


def test_seeded_variants_differ_and_repeat():
    g = garden.Garden(plants=[garden.Plant("pine", quality=2, levels=3)])
    digests = []
    for seed in range(1, 101):
        g.plants[0].seed = seed
        digests.append(shape_digest(garden.grow(g).plants[0].levels[0]))
    assert len(set(digests)) == 100
    for seed in (1, 50, 100):
        g.plants[0].seed = seed
        assert shape_digest(garden.grow(g).plants[0].levels[0]) == digests[seed - 1]


@pytest.mark.parametrize("text, message", [
    ("{", "line 1"),
    ('{"format": "garden", "version": 1, "plants": [{"kind": "oak"}]}', "oak"),
    ('{"format": "garden", "version": 1, "plants": [{"kind": "fig", "quality": "high"}]}', "plants[0].quality"),
    ('{"format": "garden", "version": 99}', "version"),
])
def test_bad_documents_raise_one_line(text, message):
    with pytest.raises(garden.GardenError) as caught:
        garden.loads(text)
    assert message in str(caught.value) and "\n" not in str(caught.value)


@pytest.mark.parametrize("call, message", [
    (lambda g, d: garden.load(str(d / "missing.garden")), "missing.garden"),
    (lambda g, d: garden.Plant("oak"), "oak"),
    (lambda g, d: garden.export(g, str(d / "out.fbx")),
     "out.fbx' must end in .gltf, .glb, .obj, .html or .garden"),
    (lambda g, d: garden.export(g, str(d / "out.obj"), wind=True), "glTF"),
    (lambda g, d: garden.grow(g, plant="no such plant"), "no such plant"),
    (lambda g, d: garden.grow(g, textures=str(d / "nowhere")), "nowhere"),
    (lambda g, d: garden.snapshot(g, width=0), "size"),
    (lambda g, d: garden.save(g, str(d / "no" / "dir" / "x.garden")), "x.garden"),
])
def test_bad_calls_raise(demo, tmp_path, call, message):
    with pytest.raises(garden.GardenError, match=None) as caught:
        call(demo, tmp_path)
    assert message in str(caught.value)


def test_invalid_garden_is_refused_before_anything_is_written(demo, tmp_path):
    path = tmp_path / "kept.garden"
    garden.save(demo, str(path))
    bad = demo.copy()
    # A bush's levels, which a grass has none of: a change of kind leaves
    # the plant's levels to the garden's check.
    bad.plants[0].kind = "grass"
    for write in (lambda: garden.save(bad, str(path)), lambda: garden.export(bad, str(tmp_path / "x.glb"))):
        with pytest.raises(garden.GardenError, match=r"plants\[0\]\.levels: a grass has no levels"):
            write()
    assert path.read_text() == DEMO.read_text()
    assert not (tmp_path / "x.glb").exists()


@pytest.mark.parametrize("name", ["out.glb", "out.gltf", "out.obj", "out.html", "out.garden"])
def test_export_writes_each_format(demo, tmp_path, name):
    path = tmp_path / name
    garden.export(demo, str(path), plant="Fico" if name != "out.garden" else None)
    assert path.stat().st_size > 0


def test_lighter_levels_and_wind_data():
    g = garden.Garden(plants=[garden.Plant("fig", seed=3), garden.Plant("fig", (4, 0, 0), seed=3)],
                      wind=garden.Wind(strength=1))
    scene = garden.grow(g, all_levels=True)  # the garden has a wind: wind data
    first, second = scene.plants[0], scene.plants[1]
    assert len(first.levels) == 3
    assert triangles(scene, 2) < triangles(scene, 1) < triangles(scene, 0)
    assert second.same_as == 0 and second.levels[0][0] is first.levels[0][0]
    assert np.allclose(second.matrix[:3, 3], (4, 0, 0))
    assert [p.kind for p in scene.plants] == ["fig", "fig", ""]
    for part in first.levels[0]:
        assert part.wind_pivots.shape == part.positions.shape
        assert part.wind_weights.shape == (len(part.positions), 4)
    assert garden.grow(g, wind=False).plants[0].levels[0][0].wind_pivots is None
    g.wind = None
    assert garden.grow(g).plants[0].levels[0][0].wind_pivots is None
    assert garden.grow(g, wind=True).plants[0].levels[0][0].wind_pivots is not None


def test_snapshot_is_the_tools_picture(demo, tmp_path):
    path = tmp_path / "py.png"
    image = garden.snapshot(demo, str(path), width=320, height=240, xrot=10)
    assert image.shape == (240, 320, 4) and image.dtype == np.uint8
    tool = tmp_path / "tool.png"
    subprocess.run([str(TOOLS / "garden_snapshot"), "--size", "320x240", "--xrot", "10", str(tool)], check=True,
                   env={**os.environ, "ASAN_OPTIONS": "detect_leaks=0"}, capture_output=True)
    assert path.read_bytes() == tool.read_bytes()
    assert (image[..., :3].max(axis=2) > 0).mean() > 0.2  # the garden fills much of the frame


def test_growing_lets_other_threads_run(demo):
    done = threading.Event()
    ticks = 0

    def work():
        garden.grow(demo)
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    while not done.is_set():
        ticks += 1
    worker.join()
    # Were the lock held, this loop would get only the interpreter's
    # switch interval's worth of turns.
    assert ticks > 10_000


def test_stub_names_what_the_module_has():
    stub = ast.parse((ROOT / "python" / "garden.pyi").read_text())
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            assert hasattr(garden, node.name), node.name
        if isinstance(node, ast.ClassDef) and node.name != "GardenError":
            cls = getattr(garden, node.name)
            for item in node.body:
                if isinstance(item, ast.AnnAssign):
                    assert hasattr(cls, item.target.id), f"{node.name}.{item.target.id}"
