"""Turns a grown garden.Scene into Blender objects, meshes, materials and
packed images. Nothing here grows anything: every vertex comes from the
garden module's arrays, copied with foreach_set.

Axes: the garden is +y up (GL, glTF); Blender is +z up. Every position,
normal and wind pivot is rotated +90 degrees about x once, as it is copied:
(x, y, z) -> (x, -z, y). A plant's matrix M (plant frame -> garden) becomes
C @ M @ C^-1 with C that rotation, so objects keep plain transforms (their
turn is about Blender's z).

Wind data, when grown with it, is stored as point attributes of the mesh
(docs/WIND.md has the formula that uses them; its names in brackets):
  "wind_pivot"    FLOAT_VECTOR  the point the vertex's branch bends about, in
                                the object's z-up frame like the vertices
  "wind_trunk"    FLOAT         how far the trunk's bend moves the vertex [bend]
  "wind_branch"   FLOAT         how far its branch's sway moves it [sway]
  "wind_phase"    FLOAT         its branch's phase in [0, 1) [phase]
  "wind_flutter"  FLOAT         how far it flutters (cut-out leaves, grass) [flutter]
"""
import bpy
import numpy as np
from mathutils import Matrix

# Rotation +90 degrees about x: garden (+y up) -> Blender (+z up).
Y_UP_TO_Z_UP = Matrix.Rotation(np.pi / 2, 4, "X")

WIND_WEIGHT_NAMES = ("wind_trunk", "wind_branch", "wind_phase", "wind_flutter")
WIND_PIVOT_NAME = "wind_pivot"


def to_z_up(points):
    """(n, 3) garden points or directions -> Blender's axes, as float32."""
    out = np.empty((len(points), 3), dtype=np.float32)
    out[:, 0] = points[:, 0]
    out[:, 1] = -points[:, 2]
    out[:, 2] = points[:, 1]
    return out


def object_matrix(plant_matrix):
    """The plant's (4, 4) plant -> garden matrix as a Blender matrix_world."""
    m = Matrix([list(map(float, row)) for row in np.asarray(plant_matrix)])
    return Y_UP_TO_Z_UP @ m @ Y_UP_TO_Z_UP.inverted()


class Builder:
    """Blender datablocks for one grown Scene: its images and materials are
    made once and shared by every mesh built from it."""

    def __init__(self, scene, prefix="Garden"):
        self.scene = scene
        self.prefix = prefix
        self.textures = {t.label: t for t in scene.textures}
        self.images = {}
        self.materials = {}

    # Images: the RGBA array is flipped so the packed image looks like the
    # texture file (row 0 at the top in Blender's bottom-up pixels), which is
    # why UVs use v = 1 - t.
    def image(self, label):
        if label in self.images:
            return self.images[label]
        tex = self.textures.get(label)
        if tex is None:
            self.images[label] = None
            return None
        pixels = np.ascontiguousarray(tex.image[::-1], dtype=np.float32) / 255.0
        h, w = tex.image.shape[:2]
        img = bpy.data.images.new(f"{self.prefix} {label}", width=w, height=h, alpha=True)
        img.pixels.foreach_set(pixels.ravel())
        # Packed into the .blend as PNG; the path is where File > External
        # Data > Unpack writes it.
        img.filepath_raw = f"//textures/{label}.png"
        img.file_format = "PNG"
        img.pack()
        self.images[label] = img
        return img

    def material(self, mat):
        key = (mat.texture, mat.alpha_cutoff, bool(mat.two_sided))
        if key in self.materials:
            return self.materials[key]
        name = f"{self.prefix} {mat.texture or 'plain'}"
        if mat.alpha_cutoff is not None:
            name += " cut-out"
        if mat.two_sided:
            name += " two-sided"
        bmat = bpy.data.materials.new(name)
        bmat.use_nodes = True
        nodes, links = bmat.node_tree.nodes, bmat.node_tree.links
        bsdf = nodes.get("Principled BSDF")
        img = self.image(mat.texture) if mat.texture else None
        if img is not None:
            node = nodes.new("ShaderNodeTexImage")
            node.image = img
            node.location = (-400, 200)
            links.new(node.outputs["Color"], bsdf.inputs["Base Color"])
            if mat.alpha_cutoff is not None:
                links.new(node.outputs["Alpha"], bsdf.inputs["Alpha"])
            # The image node is the active one: Workbench's texture colour
            # and the viewport's Texture mode draw it.
            nodes.active = node
        if mat.alpha_cutoff is not None:
            bmat.blend_method = "CLIP"
            bmat.shadow_method = "CLIP"
            bmat.alpha_threshold = float(mat.alpha_cutoff)
        bmat.use_backface_culling = not mat.two_sided
        self.materials[key] = bmat
        return bmat

    def mesh(self, name, parts, wind=False):
        """One mesh of a level's Parts, a material slot per Part."""
        parts = [p for p in parts if len(p.indices)]
        me = bpy.data.meshes.new(name)
        if not parts:
            return me
        counts = [len(p.positions) for p in parts]
        offsets = np.cumsum([0] + counts[:-1])
        positions = to_z_up(np.concatenate([p.positions for p in parts]))
        normals = to_z_up(np.concatenate([p.normals for p in parts]))
        indices = np.concatenate([p.indices.astype(np.int64) + o for p, o in zip(parts, offsets)])
        texcoords = np.concatenate([p.texcoords for p in parts]).astype(np.float32)
        tri_materials = np.concatenate([np.full(len(p.indices), k, dtype=np.int32) for k, p in enumerate(parts)])
        nv, nt = len(positions), len(indices)

        me.vertices.add(nv)
        me.vertices.foreach_set("co", positions.ravel())
        me.loops.add(nt * 3)
        loop_verts = indices.astype(np.int32).ravel()
        me.loops.foreach_set("vertex_index", loop_verts)
        me.polygons.add(nt)
        me.polygons.foreach_set("loop_start", np.arange(0, nt * 3, 3, dtype=np.int32))
        me.polygons.foreach_set("loop_total", np.full(nt, 3, dtype=np.int32))
        me.polygons.foreach_set("material_index", tri_materials)
        me.polygons.foreach_set("use_smooth", np.ones(nt, dtype=bool))

        uv = me.uv_layers.new(name="UVMap")
        loop_uv = texcoords[loop_verts]
        loop_uv[:, 1] = 1.0 - loop_uv[:, 1]
        uv.data.foreach_set("uv", loop_uv.ravel())

        me.update(calc_edges=True)
        # The module's normals, as custom split normals.
        me.use_auto_smooth = True
        me.normals_split_custom_set_from_vertices(normals)

        for p in parts:
            me.materials.append(self.material(p.material))

        if wind and all(p.wind_pivots is not None for p in parts):
            pivots = to_z_up(np.concatenate([p.wind_pivots for p in parts]))
            attr = me.attributes.new(WIND_PIVOT_NAME, "FLOAT_VECTOR", "POINT")
            attr.data.foreach_set("vector", pivots.ravel())
            weights = np.concatenate([p.wind_weights for p in parts]).astype(np.float32)
            for k, wname in enumerate(WIND_WEIGHT_NAMES):
                attr = me.attributes.new(wname, "FLOAT", "POINT")
                attr.data.foreach_set("value", np.ascontiguousarray(weights[:, k]))
        return me


def plant_label(plant, index):
    if plant.name:
        return plant.name
    return plant.kind if plant.kind else "Ground"


def build_scene(scene, collection, *, wind=False, lighter_levels=False, prefix="Garden", placed=True):
    """Objects for every plant of the scene, linked into `collection`.
    Plants with same_as share the mesh datablocks of the plant they name.
    With lighter_levels, levels 1.. are hidden objects parented to the plant,
    in a collection "<plant> LOD" inside the collection "LOD".
    Returns the level-0 objects, in the scene's order."""
    builder = Builder(scene, prefix)
    meshes = []          # per plant: its list of meshes, one per level
    objects = []
    lod_root = None
    for i, plant in enumerate(scene.plants):
        label = plant_label(plant, i)
        if plant.same_as is not None and plant.same_as < len(meshes):
            levels = meshes[plant.same_as]
        else:
            count = len(plant.levels) if lighter_levels else min(1, len(plant.levels))
            levels = [builder.mesh(f"{label}" if k == 0 else f"{label} LOD{k}", plant.levels[k], wind)
                      for k in range(count)]
        meshes.append(levels)
        obj = bpy.data.objects.new(label, levels[0] if levels else None)
        if placed:
            obj.matrix_world = object_matrix(plant.matrix)
        obj["garden_kind"] = plant.kind
        obj["garden_index"] = i   # the plant's place in the scene (and in garden.report's list)
        collection.objects.link(obj)
        objects.append(obj)
        if lighter_levels and len(levels) > 1:
            if lod_root is None:
                lod_root = bpy.data.collections.new("LOD")
                collection.children.link(lod_root)
            lod_coll = bpy.data.collections.new(f"{label} LOD")
            lod_root.children.link(lod_coll)
            for k, me in enumerate(levels[1:], start=1):
                lod = bpy.data.objects.new(f"{label} LOD{k}", me)
                lod_coll.objects.link(lod)
                lod.parent = obj
                lod.hide_viewport = True
                lod.hide_render = True
                lod["garden_level"] = k
    return objects
