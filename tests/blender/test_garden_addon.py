"""The Blender add-on, headless in Blender:

  blender -b --factory-startup --python-use-system-env --python-exit-code 1 \
      --python test_garden_addon.py -- --gardens DIR --out DIR

with the garden module and the add-on's folder on PYTHONPATH. The meshes
are checked against garden.report (triangles, bounding boxes), the materials
against what a .blend needs (packed images, alpha clip), the Add operator's
shape parameters and species presets against the module's tables and
species, and one Workbench frame of the demo's garden against
garden.snapshot of the same view.
"""
import argparse
import json
import os
import struct
import sys
import unittest

import addon_utils
import bpy
import numpy as np
from mathutils import Matrix

try:
    import garden
except ImportError as e:
    raise RuntimeError(f"the garden module does not import ({e}): build it and put its folder on PYTHONPATH") from e

ARGS = None

# garden (+y up) -> Blender (+z up): +90 degrees about x.
Y_UP_TO_Z_UP = Matrix.Rotation(np.pi / 2, 4, "X")


def clear_blend():
    for coll in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images,
                 bpy.data.collections, bpy.data.cameras, bpy.data.lights):
        for block in list(coll):
            if block.name not in ("Render Result", "Viewer Node"):
                coll.remove(block)


def triangles(obj):
    return len(obj.data.polygons)


def world_bbox(objects):
    """Blender-space (min, max) of the objects' vertices, exactly."""
    bpy.context.view_layer.update()
    lo, hi = np.full(3, np.inf), np.full(3, -np.inf)
    for obj in objects:
        n = len(obj.data.vertices)
        if not n:
            continue
        co = np.empty(n * 3, dtype=np.float32)
        obj.data.vertices.foreach_get("co", co)
        co = co.reshape(-1, 3).astype(np.float64)
        m = np.array(obj.matrix_world)
        co = co @ m[:3, :3].T + m[:3, 3]
        lo, hi = np.minimum(lo, co.min(0)), np.maximum(hi, co.max(0))
    return lo, hi


def report_bbox_z_up(bbox):
    """garden.report's [minx, miny, minz, maxx, maxy, maxz] (+y up) in Blender's axes."""
    x0, y0, z0, x1, y1, z1 = bbox
    return np.array([x0, -z1, y0]), np.array([x1, -z0, y1])


def garden_objects():
    """The level-0 plant objects, in the scene's order."""
    objs = [o for o in bpy.data.objects if "garden_index" in o]
    return sorted(objs, key=lambda o: o["garden_index"])


def import_garden(path, **options):
    return bpy.ops.import_scene.garden(filepath=path, **options)


class AddPlant(unittest.TestCase):
    """Add > Garden > <kind>: one plant, as garden.report counts it."""

    def setUp(self):
        clear_blend()

    def test_add_menu_offers_every_kind(self):
        # The menu's draw, with a layout that records what it is given.
        entries = []

        class Layout:
            def operator(self, idname, text=""):
                entry = type("Entry", (), {})()
                entries.append((idname, text, entry))
                return entry

            def label(self, **_kw):
                raise AssertionError("the menu shows no plants: module not found")

        menu = type("Menu", (), {"layout": Layout()})()
        bpy.types.VIEW3D_MT_garden_add.draw(menu, bpy.context)
        self.assertEqual([e.kind for _, _, e in entries], garden.kinds())
        for idname, _, entry in entries:
            self.assertEqual(idname, "garden.add_plant")

    def test_each_kind_matches_the_report(self):
        # (kind, lod, seed); every kind at its defaults, and the fig lighter
        # and from another seed.
        cases = [(k, 0, 0) for k in garden.kinds()] + [("fig", 1, 0), ("fig", 2, 0), ("fig", 0, 7)]
        for kind, lod, seed in cases:
            with self.subTest(kind=kind, lod=lod, seed=seed):
                clear_blend()
                self.assertEqual(bpy.ops.garden.add_plant(kind=kind, lod=lod, seed=seed), {"FINISHED"})
                (obj,) = garden_objects()
                g = garden.Garden(seed=seed, ground=garden.Ground(size=0), lod=lod)
                g.plants.append(garden.Plant(kind))
                entry = garden.report(g)["plants"][0]
                self.assertEqual(triangles(obj), entry["triangles"] - entry["zero_area_triangles"])
                lo, hi = world_bbox([obj])
                want_lo, want_hi = report_bbox_z_up(entry["bbox"])
                np.testing.assert_allclose(lo, want_lo, atol=1e-3)
                np.testing.assert_allclose(hi, want_hi, atol=1e-3)

    def test_normals_and_uvs_are_the_modules(self):
        # The fig's loops carry the module's normals (turned to z-up) and its
        # texture coordinates with v = 1 - t (the packed images are flipped
        # to Blender's bottom-up rows).
        self.assertEqual(bpy.ops.garden.add_plant(kind="fig"), {"FINISHED"})
        (obj,) = garden_objects()
        g = garden.Garden(ground=garden.Ground(size=0))
        g.plants.append(garden.Plant("fig", name="Fig"))
        parts = [p for p in garden.grow(g, plant="Fig").plants[0].levels[0] if len(p.indices)]
        normals = np.concatenate([p.normals for p in parts]).astype(np.float64)
        texcoords = np.concatenate([p.texcoords for p in parts]).astype(np.float64)
        rot = np.array(Y_UP_TO_Z_UP.to_3x3())
        me = obj.data
        me.calc_normals_split()
        loops = len(me.loops)
        vert = np.empty(loops, dtype=np.int32)
        me.loops.foreach_get("vertex_index", vert)
        got = np.empty(loops * 3, dtype=np.float32)
        me.loops.foreach_get("normal", got)
        np.testing.assert_allclose(got.reshape(-1, 3), normals[vert] @ rot.T, atol=2e-3)
        uv = np.empty(loops * 2, dtype=np.float32)
        me.uv_layers.active.data.foreach_get("uv", uv)
        want = texcoords[vert]
        want[:, 1] = 1 - want[:, 1]
        np.testing.assert_allclose(uv.reshape(-1, 2), want, atol=1e-5)

    def test_arguments_the_module_refuses_are_reported(self):
        for kind, levels in (("fig", 9), ("grass", 3)):
            with self.subTest(kind=kind, levels=levels):
                with self.assertRaises(garden.GardenError) as expected:
                    garden.Plant(kind, levels=levels)
                # The message names the field; the operator makes the same
                # plant.
                message = str(expected.exception).split(": ", 1)[-1]
                with self.assertRaises(RuntimeError) as caught:
                    bpy.ops.garden.add_plant(kind=kind, levels=levels)
                self.assertIn(message, str(caught.exception))
                self.assertNotIn("Traceback", str(caught.exception))
                self.assertEqual(garden_objects(), [])

    def test_quality_and_levels_start_as_the_kinds_own(self):
        # Two kinds with different defaults, one after the other: the second
        # must not keep the first's. In the redo panel a new kind brings its
        # own defaults.
        defaults = {k: (garden.Plant(k).quality, garden.Plant(k).levels) for k in garden.kinds()}
        first = garden.kinds()[0]
        other = next((k for k in garden.kinds() if defaults[k] != defaults[first]), None)
        if other is None:
            self.skipTest("every kind has the same defaults")
        for kind in (first, other):
            clear_blend()
            bpy.ops.garden.add_plant(kind=kind)
            (obj,) = garden_objects()
            self.assertEqual((obj["garden_quality"], obj["garden_levels"]), defaults[kind], kind)
        op = bpy.context.window_manager.operator_properties_last("garden.add_plant")
        op.kind = other
        self.assertEqual((op.quality, op.levels), defaults[other])
        op.kind = first
        self.assertEqual((op.quality, op.levels), defaults[first])

    def test_wind_data_and_lighter_levels(self):
        self.assertEqual(bpy.ops.garden.add_plant(kind="fig", wind=True, lighter_levels=True), {"FINISHED"})
        (obj,) = garden_objects()
        me = obj.data
        n = len(me.vertices)
        pivot = me.attributes["wind_pivot"]
        self.assertEqual((pivot.data_type, pivot.domain), ("FLOAT_VECTOR", "POINT"))
        for name in ("wind_trunk", "wind_branch", "wind_phase", "wind_flutter"):
            attr = me.attributes[name]
            self.assertEqual((attr.data_type, attr.domain), ("FLOAT", "POINT"), name)
        # The pivots are points of the plant in the same (z-up) axes as its
        # vertices: inside its bounding box.
        pivots = np.empty(n * 3, dtype=np.float32)
        pivot.data.foreach_get("vector", pivots)
        co = np.empty(n * 3, dtype=np.float32)
        me.vertices.foreach_get("co", co)
        pivots, co = pivots.reshape(-1, 3), co.reshape(-1, 3)
        self.assertTrue(np.all(pivots >= co.min(0) - 1e-3) and np.all(pivots <= co.max(0) + 1e-3))
        # And they are the module's, each weight under its own name.
        g = garden.Garden(ground=garden.Ground(size=0))
        g.plants.append(garden.Plant("fig", name="Fig"))
        parts = [p for p in garden.grow(g, plant="Fig", wind=True).plants[0].levels[0] if len(p.indices)]
        rot = np.array(Y_UP_TO_Z_UP.to_3x3())
        want = np.concatenate([p.wind_pivots for p in parts]).astype(np.float64) @ rot.T
        np.testing.assert_allclose(pivots, want, atol=1e-5)
        weights = np.concatenate([p.wind_weights for p in parts])
        for k, name in enumerate(("wind_trunk", "wind_branch", "wind_phase", "wind_flutter")):
            got = np.empty(n, dtype=np.float32)
            me.attributes[name].data.foreach_get("value", got)
            np.testing.assert_array_equal(got, weights[:, k], name)

        lods = sorted((o for o in bpy.data.objects if "garden_level" in o), key=lambda o: o["garden_level"])
        self.assertEqual([o["garden_level"] for o in lods], [1, 2])
        counts = [triangles(obj)] + [triangles(o) for o in lods]
        for o in lods:
            self.assertEqual(o.parent, obj)
            self.assertTrue(o.hide_viewport and o.hide_render)
            self.assertIn("wind_pivot", o.data.attributes)
            self.assertIn(o.users_collection[0].name, {c.name for c in bpy.data.collections["LOD"].children})
        self.assertEqual(counts, sorted(counts, reverse=True))
        self.assertLess(counts[2], counts[0])


def write_tga(path, rgba, size=4):
    """A true-colour TGA of one colour."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    r, g, b, a = rgba
    with open(path, "wb") as f:
        f.write(header + bytes((b, g, r, a)) * (size * size))


def vertices(obj):
    co = np.empty(len(obj.data.vertices) * 3, dtype=np.float32)
    obj.data.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


class SpeciesPresets(unittest.TestCase):
    """The Add > Garden operator's redo panel: the kind's shape parameters
    and the species library's presets, from a library the test writes."""

    BARK = (30, 90, 200, 255)

    @classmethod
    def setUpClass(cls):
        folder = os.path.join(ARGS.out, "species")
        os.makedirs(folder, exist_ok=True)
        cls.bark = os.path.join(folder, "bark.tga")
        write_tga(cls.bark, cls.BARK)
        cls.library = os.path.join(folder, "test.species")
        garden.save_species([
            garden.Species("tall-fig", "fig", levels=3, bark=cls.bark,
                           parameters={"trunk.height": 2.5, "branches.count": 2}),
            garden.Species("weeping-tall", "tall-fig", description="drooping", parameters={"leaves.droop": 40}),
        ], cls.library)
        cls.saved = os.environ.get("GARDEN_SPECIES")
        os.environ["GARDEN_SPECIES"] = folder

    @classmethod
    def tearDownClass(cls):
        if cls.saved is None:
            del os.environ["GARDEN_SPECIES"]
        else:
            os.environ["GARDEN_SPECIES"] = cls.saved

    def setUp(self):
        clear_blend()

    @staticmethod
    def drawn(kind):
        """The redo panel's shape parameters for `kind`: (the group they are
        drawn under, the property), in the order drawn."""
        shown = []

        class Layout:
            def __init__(self, heading=None):
                self.heading = heading

            def box(self):
                return Layout("")

            def label(self, text=""):
                self.heading = text

            def prop(self, _data, identifier):
                shown.append((self.heading, identifier))

        op = type("Op", (), {"layout": Layout(), "kind": kind})()
        bpy.types.GARDEN_OT_add_plant.draw(op, bpy.context)
        return [(group, identifier) for group, identifier in shown if group not in (None, "Images")]

    def parameters(self, op, kind):
        """{path: value} of the operator's properties for the kind's table."""
        rows = garden.species_parameters(kind)
        return {row["path"]: getattr(op, identifier) for row, (_, identifier) in zip(rows, self.drawn(kind))}

    def test_redo_panel_shows_each_kinds_parameters_with_their_ranges(self):
        properties = bpy.ops.garden.add_plant.get_rna_type().properties
        for kind in garden.kinds():
            with self.subTest(kind=kind):
                rows = garden.species_parameters(kind)
                drawn = self.drawn(kind)
                self.assertEqual([group for group, _ in drawn], [row["group"].title() for row in rows])
                for (_, identifier), row in zip(drawn, rows):
                    prop = properties[identifier]
                    self.assertEqual(prop.type, "INT" if row["whole"] else "FLOAT", row["path"])
                    self.assertEqual(prop.description, row["doc"])
                    for got, want in ((prop.hard_min, row["low"]), (prop.hard_max, row["high"]),
                                      (prop.default, row["default"])):
                        self.assertEqual(np.float32(got), np.float32(want), row["path"])

    def test_a_preset_sets_its_species_kind_values_and_images(self):
        op = bpy.context.window_manager.operator_properties_last("garden.add_plant")
        op.kind = "pine"
        op.species = "weeping-tall"
        g = garden.Garden(species=garden.load_species(self.library))
        want = {row["path"]: row["value"] for row in garden.species_parameters("weeping-tall", garden=g)}
        self.assertEqual((op.kind, op.levels), ("fig", 3))
        self.assertEqual(self.parameters(op, "fig"), want)
        self.assertTrue(os.path.samefile(op.bark, self.bark))
        # Another kind leaves the preset, and the kind's own values stand.
        op.kind = "bush"
        self.assertEqual((op.species, op.bark, op.levels), ("NONE", "", garden.Plant("bush").levels))

    def test_a_preset_grows_its_species(self):
        self.assertEqual(bpy.ops.garden.add_plant(species="weeping-tall"), {"FINISHED"})
        (obj,) = garden_objects()
        self.assertEqual((obj["garden_kind"], obj["garden_species"]), ("fig", "weeping-tall"))
        g = garden.Garden(ground=garden.Ground(size=0), species=garden.load_species(self.library))
        g.plants.append(garden.Plant("weeping-tall", garden=g))
        entry = garden.report(g)["plants"][0]
        self.assertEqual(triangles(obj), entry["triangles"] - entry["zero_area_triangles"])
        lo, hi = world_bbox([obj])
        want_lo, want_hi = report_bbox_z_up(entry["bbox"])
        np.testing.assert_allclose(lo, want_lo, atol=1e-3)
        np.testing.assert_allclose(hi, want_hi, atol=1e-3)
        # Its bark picture is packed with the materials.
        bark = np.array(self.BARK, dtype=np.float32) / 255
        packed = []
        for image in bpy.data.images:
            px = np.empty(image.size[0] * image.size[1] * 4, dtype=np.float32)
            image.pixels.foreach_get(px)
            packed.append(np.allclose(px.reshape(-1, 4), bark, atol=1e-3))
        self.assertIn(True, packed)

    def test_a_changed_parameter_changes_the_mesh(self):
        # (branches.tilt, whether the fig grows as the kind's own): none
        # given, its default, another.
        grown = {}
        for tilt in (None, 30, 60):
            clear_blend()
            options = {} if tilt is None else {"fig_branches_tilt": tilt}
            self.assertEqual(bpy.ops.garden.add_plant(kind="fig", **options), {"FINISHED"})
            (obj,) = garden_objects()
            grown[tilt] = vertices(obj)
        np.testing.assert_array_equal(grown[30], grown[None])
        self.assertFalse(grown[60].shape == grown[None].shape and np.array_equal(grown[60], grown[None]))
        self.assertEqual(obj["garden_parameters"].to_dict(), {"branches.tilt": 60})
        # As the module grows a species with that tilt.
        g = garden.Garden(ground=garden.Ground(size=0), species=[
            garden.Species("tilted", "fig", parameters={"branches.tilt": 60})])
        g.plants.append(garden.Plant("tilted", garden=g))
        entry = garden.report(g)["plants"][0]
        self.assertEqual(triangles(obj), entry["triangles"] - entry["zero_area_triangles"])
        lo, hi = world_bbox([obj])
        np.testing.assert_allclose(np.concatenate([lo, hi]), np.concatenate(report_bbox_z_up(entry["bbox"])),
                                   atol=1e-3)



class ShippedLibrary(unittest.TestCase):
    """Every species of the shipped library as a preset of the redo panel:
    chosen, it grows the species' plant."""

    def setUp(self):
        clear_blend()

    def test_every_shipped_species_is_a_preset_that_grows(self):
        # The library lies beside the gardens folder the test is given.
        folder = os.path.join(os.path.dirname(os.path.abspath(ARGS.gardens)), "species")
        saved = os.environ.get("GARDEN_SPECIES")
        os.environ["GARDEN_SPECIES"] = folder
        try:
            names = sorted(os.path.splitext(f)[0] for f in os.listdir(folder) if f.endswith(".species"))
            self.assertGreaterEqual(len(names), 12)
            for name in names:
                with self.subTest(name):
                    clear_blend()
                    self.assertEqual(bpy.ops.garden.add_plant(species=name, quality=3), {"FINISHED"})
                    obj = bpy.context.active_object
                    self.assertEqual(obj["garden_species"], name)
                    self.assertGreater(sum(len(o.data.polygons) for o in bpy.context.scene.objects
                                           if o.type == "MESH"), 0)
        finally:
            if saved is None:
                os.environ.pop("GARDEN_SPECIES", None)
            else:
                os.environ["GARDEN_SPECIES"] = saved


class ImportGarden(unittest.TestCase):
    """File > Import > Garden document."""

    def setUp(self):
        clear_blend()

    def check_against_report(self, path):
        self.assertEqual(import_garden(path), {"FINISHED"})
        g = garden.load(path)
        report = garden.report(g)
        objs = garden_objects()
        # The plants in the report's order, then the ground.
        self.assertEqual(len(objs), len(report["plants"]) + 1)
        for obj, entry in zip(objs, report["plants"]):
            self.assertEqual(triangles(obj), entry["triangles"] - entry["zero_area_triangles"], entry["list"])
        # The whole frame: the meshes are in each plant's own frame, where
        # only the plants' own zero-area triangles are left out (placed in
        # the garden, a few more tiny ones round to no area: the frame's
        # zero_area_triangles counts those too).
        frame = report["frame"]
        plant_zero_area = sum(entry["zero_area_triangles"] for entry in report["plants"])
        self.assertEqual(sum(triangles(o) for o in objs), frame["triangles"] - plant_zero_area)
        lo, hi = world_bbox(objs)
        want_lo, want_hi = report_bbox_z_up(frame["bbox"])
        np.testing.assert_allclose(lo, want_lo, atol=2e-3)
        np.testing.assert_allclose(hi, want_hi, atol=2e-3)
        return g, objs

    def test_demo_matches_the_report_and_packs_its_textures(self):
        self.check_against_report(os.path.join(ARGS.gardens, "demo.garden"))
        self.assertTrue(bpy.data.materials)
        for mat in bpy.data.materials:
            with self.subTest(material=mat.name):
                images = [n.image for n in mat.node_tree.nodes if n.type == "TEX_IMAGE"]
                self.assertEqual(len(images), 1)
                self.assertIsNotNone(images[0])
                self.assertIsNotNone(images[0].packed_file)
                if mat.blend_method == "CLIP":
                    self.assertTrue(0 < mat.alpha_threshold < 1)
        self.assertTrue(any(m.blend_method == "CLIP" for m in bpy.data.materials), "no cut-out leaves")

    def test_a_gltf_from_the_export_grows_the_garden_it_carries(self):
        path = os.path.join(ARGS.out, "corner.glb")
        garden.export(garden.load(os.path.join(ARGS.gardens, "corner.garden")), path)
        g, objs = self.check_against_report(path)
        self.assertEqual(len(objs), len(g.plants) + 1)

    def test_demo_materials_are_the_modules(self):
        # Each plant's material slots follow its Parts: the faces of a slot
        # are its Part's triangles, cut-outs clip at the Part's cutoff, one-
        # sided ones cull back faces, and the image packed in a saved .blend
        # is the module's texture.
        path = os.path.join(ARGS.gardens, "demo.garden")
        self.assertEqual(import_garden(path), {"FINISHED"})
        scene = garden.grow(garden.load(path))
        images = {}   # texture label -> the Blender image's name
        for obj, plant in zip(garden_objects(), scene.plants):
            parts = [p for p in plant.levels[0] if len(p.indices)]
            me = obj.data
            self.assertEqual(len(me.materials), len(parts), obj.name)
            slots = np.empty(len(me.polygons), dtype=np.int32)
            me.polygons.foreach_get("material_index", slots)
            self.assertEqual(np.bincount(slots, minlength=len(parts)).tolist(), [len(p.indices) for p in parts])
            for mat, part in zip(me.materials, parts):
                want = part.material
                self.assertEqual(mat.blend_method, "OPAQUE" if want.alpha_cutoff is None else "CLIP", mat.name)
                if want.alpha_cutoff is not None:
                    self.assertAlmostEqual(mat.alpha_threshold, want.alpha_cutoff, places=5)
                self.assertEqual(mat.use_backface_culling, not want.two_sided, mat.name)
                (image,) = [n.image for n in mat.node_tree.nodes if n.type == "TEX_IMAGE"]
                self.assertEqual(images.setdefault(want.texture, image.name), image.name, want.texture)

        blend = os.path.join(ARGS.out, "demo.blend")
        bpy.ops.wm.save_as_mainfile(filepath=blend, copy=True)
        clear_blend()
        with bpy.data.libraries.load(blend) as (_, loaded):
            loaded.images = list(images.values())
        textures = {t.label: t.image for t in scene.textures}
        for label, name in images.items():
            image = bpy.data.images[name]
            self.assertIsNotNone(image.packed_file, label)
            w, h = image.size
            px = np.empty(w * h * 4, dtype=np.float32)
            image.pixels.foreach_get(px)
            rows = np.round(px.reshape(h, w, 4) * 255).astype(np.uint8)
            # Blender's rows run bottom-up; the module's from t = 0.
            np.testing.assert_array_equal(rows[::-1], textures[label], label)

    def test_forest_shares_one_mesh_per_shape(self):
        path = os.path.join(ARGS.gardens, "forest-1000.garden")
        g, objs = self.check_against_report(path)
        shapes = sum(1 for p in garden.grow(g).plants if p.same_as is None)
        self.assertEqual(len({o.data.name for o in objs}), shapes)
        self.assertLess(shapes, 100)

    def test_lighter_levels_are_hidden_objects(self):
        self.assertEqual(import_garden(os.path.join(ARGS.gardens, "demo.garden"), lighter_levels=True),
                         {"FINISHED"})
        lods = [o for o in bpy.data.objects if "garden_level" in o]
        self.assertTrue(lods)
        for o in lods:
            self.assertTrue(o.hide_viewport and o.hide_render, o.name)
            self.assertLessEqual(triangles(o), triangles(o.parent), o.name)

    def test_wind_data_follows_the_document_unless_asked(self):
        still, windy = (os.path.join(ARGS.out, name) for name in ("still.garden", "windy.garden"))
        for path, wind in ((still, None), (windy, garden.Wind(strength=1))):
            g = garden.Garden("wind", wind=wind)
            g.plants.append(garden.Plant("grass", name="Grass"))
            garden.save(g, path)
        cases = [(still, "GARDEN", False), (windy, "GARDEN", True), (still, "ON", True), (windy, "OFF", False)]
        for path, option, has_wind in cases:
            with self.subTest(path=os.path.basename(path), wind=option):
                clear_blend()
                self.assertEqual(import_garden(path, wind=option), {"FINISHED"})
                grass = garden_objects()[0]
                self.assertEqual("wind_pivot" in grass.data.attributes, has_wind)

    def test_bad_documents_report_the_modules_message(self):
        bad_json = os.path.join(ARGS.out, "bad.garden")
        with open(bad_json, "w") as f:
            f.write("{ not a garden")
        bad_kind = os.path.join(ARGS.out, "bad-kind.garden")
        with open(os.path.join(ARGS.gardens, "demo.garden")) as f:
            doc = json.load(f)
        doc["plants"][0]["kind"] = "baobab"
        with open(bad_kind, "w") as f:
            json.dump(doc, f)
        for path in (bad_json, bad_kind, os.path.join(ARGS.out, "missing.garden")):
            with self.subTest(path=os.path.basename(path)):
                with self.assertRaises(garden.GardenError) as expected:
                    garden.load(path)
                # In the background an operator's ERROR report raises here,
                # with the report's message.
                with self.assertRaises(RuntimeError) as caught:
                    import_garden(path)
                self.assertIn(str(expected.exception), str(caught.exception))
                self.assertNotIn("Traceback", str(caught.exception))
                self.assertEqual(garden_objects(), [])


class Render(unittest.TestCase):
    """A Workbench frame of the demo's garden covers what garden.snapshot
    draws from the same view."""

    WIDTH, HEIGHT = 400, 300

    def setUp(self):
        clear_blend()

    def camera(self):
        cam = garden.camera(width=self.WIDTH, height=self.HEIGHT)
        data = bpy.data.cameras.new("snapshot")
        data.sensor_fit = "VERTICAL"
        data.angle_y = np.radians(cam["fov_y"])
        data.clip_start, data.clip_end = cam["near"], cam["far"]
        obj = bpy.data.objects.new("snapshot", data)
        bpy.context.scene.collection.objects.link(obj)
        # GL's eye looks down -z with +y up, as Blender's camera does: the
        # camera's world matrix is the view's inverse, turned to z-up.
        view = Matrix([list(map(float, row)) for row in np.asarray(cam["view"])])
        obj.matrix_world = Y_UP_TO_Z_UP @ view.inverted()
        return obj

    def render(self, path):
        scene = bpy.context.scene
        scene.camera = self.camera()
        scene.render.engine = "BLENDER_WORKBENCH"
        scene.render.resolution_x, scene.render.resolution_y = self.WIDTH, self.HEIGHT
        scene.render.resolution_percentage = 100
        scene.render.film_transparent = True
        scene.render.image_settings.file_format = "PNG"
        scene.render.image_settings.color_mode = "RGBA"
        scene.render.filepath = path
        scene.display.render_aa = "OFF"
        shading = scene.display.shading
        shading.light = "FLAT"
        shading.color_type = "TEXTURE"
        bpy.ops.render.render(write_still=True)

    @staticmethod
    def pixels(path):
        img = bpy.data.images.load(path)
        w, h = img.size
        px = np.empty(w * h * 4, dtype=np.float32)
        img.pixels.foreach_get(px)
        bpy.data.images.remove(img)
        return px.reshape(h, w, 4)

    @staticmethod
    def save_mask(mask, path):
        h, w = mask.shape
        img = bpy.data.images.new(os.path.basename(path), w, h)
        px = np.repeat(mask.astype(np.float32)[:, :, None], 4, axis=2)
        px[:, :, 3] = 1
        img.pixels.foreach_set(px.ravel())
        img.filepath_raw = path
        img.file_format = "PNG"
        img.save()
        bpy.data.images.remove(img)

    def test_demo_frame_covers_the_snapshot(self):
        path = os.path.join(ARGS.gardens, "demo.garden")
        self.assertEqual(import_garden(path), {"FINISHED"})
        rendered = os.path.join(ARGS.out, "blender-render.png")
        snapped = os.path.join(ARGS.out, "blender-snapshot.png")
        # The snapshot after Blender's render: it draws in an offscreen GL
        # context of its own and must leave Blender's current, or Blender
        # aborts when it next draws or quits.
        self.render(rendered)
        garden.snapshot(garden.load(path), snapped, width=self.WIDTH, height=self.HEIGHT)
        self.render(rendered)
        # Both are read back through Blender's loader: the same row order.
        ours, theirs = self.pixels(rendered), self.pixels(snapped)
        self.assertEqual(ours.shape, theirs.shape)
        sky = theirs[-1, 0, :3]          # the snapshot's top-left corner
        theirs_mask = np.any(np.abs(theirs[:, :, :3] - sky) > 1.5 / 255, axis=2)
        ours_mask = ours[:, :, 3] > 0.5
        iou = np.sum(ours_mask & theirs_mask) / max(1, np.sum(ours_mask | theirs_mask))
        print(f"non-sky pixels: intersection over union {iou:.3f}")
        if iou < 0.9:
            self.save_mask(ours_mask, os.path.join(ARGS.out, "blender-mask-render.png"))
            self.save_mask(theirs_mask, os.path.join(ARGS.out, "blender-mask-snapshot.png"))
        self.assertGreaterEqual(iou, 0.9, f"masks saved in {ARGS.out}")


def main():
    global ARGS
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    parser = argparse.ArgumentParser(prog="test_garden_addon.py")
    parser.add_argument("--gardens", required=True, help="the source's gardens/ folder")
    parser.add_argument("--out", required=True, help="a folder for the test's files")
    parser.add_argument("-k", dest="pattern", action="append", help="only tests whose name has this")
    ARGS = parser.parse_args(argv)
    os.makedirs(ARGS.out, exist_ok=True)

    if not addon_utils.enable("garden_blender", default_set=True):
        raise RuntimeError("the garden_blender add-on did not enable")
    loader = unittest.TestLoader()
    if ARGS.pattern:
        loader.testNamePatterns = [f"*{p}*" for p in ARGS.pattern]
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in (AddPlant, SpeciesPresets, ShippedLibrary, ImportGarden, Render))
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    if not result.wasSuccessful():
        raise RuntimeError("Blender add-on tests failed")


main()
