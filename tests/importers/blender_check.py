# Run inside Blender (blender -b --factory-startup --python-exit-code 1
# --python blender_check.py -- FILE.glb TRIANGLES): imports a glTF file with
# Blender's own importer and checks what a person would see in Blender:
#   - every triangle of the file arrived (TRIANGLES, the file's own count),
#   - the normals Blender shows are the file's: no face corner more than 1
#     degree from the file's normal at that corner,
#   - every material has its image.
# Prints one line "blender: ..." with the figures; raises on a failure.
import json
import math
import struct
import sys

import bpy
import numpy

# Blender 3.4's importer uses numpy.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

path, want_triangles = sys.argv[sys.argv.index("--") + 1:][:2]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=path)

data = open(path, "rb").read()
json_length = struct.unpack("<I", data[12:16])[0]
gltf = json.loads(data[20:20 + json_length])
bin_at = 20 + json_length + 8


def accessor(index):
    a = gltf["accessors"][index]
    view = gltf["bufferViews"][a["bufferView"]]
    width = {"VEC3": 3, "VEC2": 2}[a["type"]]
    return numpy.frombuffer(data, dtype=numpy.float32, count=a["count"] * width,
                            offset=bin_at + view.get("byteOffset", 0)).reshape(-1, width)


def key(x, y, z):
    return (round(x, 4), round(y, 4), round(z, 4))


triangles = corners = off = 0
worst = 0.0
for obj in bpy.context.scene.objects:
    if obj.type != "MESH":
        continue
    mesh = obj.data
    triangles += sum(len(p.vertices) - 2 for p in mesh.polygons)
    source = [m for m in gltf["meshes"] if m.get("name") in (mesh.name, obj.name)]
    if not source:
        raise RuntimeError(f"no mesh in the file for Blender's {obj.name}")
    # The file's normals by corner position, turned as the importer turns
    # glTF's +y up into Blender's +z up: (x, y, z) -> (x, -z, y).
    normals = {}
    for primitive in source[0]["primitives"]:
        positions = accessor(primitive["attributes"]["POSITION"])
        for p, n in zip(positions, accessor(primitive["attributes"]["NORMAL"])):
            normals.setdefault(key(float(p[0]), float(-p[2]), float(p[1])), []).append(
                (float(n[0]), float(-n[2]), float(n[1])))
    mesh.calc_normals_split()
    for loop in mesh.loops:
        co = mesh.vertices[loop.vertex_index].co
        candidates = normals.get(key(co.x, co.y, co.z))
        if not candidates:
            raise RuntimeError(f"{obj.name}: a corner at {tuple(co)} is not in the file")
        n = loop.normal
        angle = min(math.degrees(math.acos(max(-1.0, min(1.0, n.x * c[0] + n.y * c[1] + n.z * c[2]))))
                    for c in candidates)
        corners += 1
        off += angle > 1
        worst = max(worst, angle)

images = 0
for material in bpy.data.materials:
    textures = [n for n in material.node_tree.nodes if n.type == "TEX_IMAGE"] if material.node_tree else []
    if not textures or any(t.image is None for t in textures):
        raise RuntimeError(f"material {material.name} has no image")
    images += len(textures)

print(f"blender: {triangles} triangles, {corners} corners, {off} more than 1 degree off the file's normal "
      f"(worst {worst:.2f}), {len(bpy.data.materials)} materials with {images} images")
if triangles != int(want_triangles):
    raise RuntimeError(f"Blender shows {triangles} triangles, the file has {want_triangles}")
if off:
    raise RuntimeError(f"{off} face corners are more than 1 degree off the file's normals")
