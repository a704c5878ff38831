"""The add-on's operators and menus: Add > Garden > <kind> and
File > Import > Garden document. The garden module grows; the operators only
gather its arguments and hand its Scene to build.py."""
import os

import bpy
from bpy.props import BoolProperty, EnumProperty, IntProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import build
from .module import garden_module


def _kind_items(_self, _context):
    # Blender keeps only the strings it is given while they are referenced:
    # the list lives in a module global.
    global _KIND_ITEMS
    if not _KIND_ITEMS:
        gm = garden_module()
        kinds = gm.kinds() if gm else ["fig"]
        _KIND_ITEMS = [(k, k.title(), f"Grow a {k}") for k in kinds]
    return _KIND_ITEMS


_KIND_ITEMS = []


def _kind_defaults(props, _context):
    """A change of kind in the redo panel brings that kind's own quality and
    levels."""
    gm = garden_module()
    if gm is None:
        return
    plant = gm.Plant(props.kind)
    props.quality = plant.quality
    props.levels = plant.levels


def _fail(op, message):
    op.report({"ERROR"}, message)
    return {"CANCELLED"}


class GARDEN_OT_add_plant(bpy.types.Operator):
    """Grow one plant of the garden's catalogue at the 3D cursor"""
    bl_idname = "garden.add_plant"
    bl_label = "Add Garden Plant"
    bl_options = {"REGISTER", "UNDO"}

    kind: EnumProperty(name="Kind", items=_kind_items, update=_kind_defaults)
    # Not remembered between calls (SKIP_SAVE): a new plant starts from its
    # kind's own quality and levels, not the last plant's.
    quality: IntProperty(name="Quality", min=1, max=64, default=12, options={"SKIP_SAVE"},
                         description="The generator's quality (the kind's default unless changed)")
    # 40 is the palm's and cane's most; the branched kinds stop at 7, which
    # the module checks (its message is reported).
    levels: IntProperty(name="Levels", min=-1, max=40, default=4, options={"SKIP_SAVE"},
                        description="The plant's levels (branchings or segments); -1 for a kind without")
    seed: IntProperty(name="Seed", min=0, default=0, description="The garden's random sequence; 0 is the demo's")
    lod: IntProperty(name="Level of Detail", min=0, max=2, default=0, description="0: exact, 1 and 2: lighter")
    wind: BoolProperty(name="Wind Data", default=False,
                       description="Store the wind's pivot and weights as mesh attributes")
    lighter_levels: BoolProperty(name="Lighter Levels", default=False,
                                 description="Add the lighter levels of detail as hidden objects")

    def execute(self, context):
        gm = garden_module()
        if gm is None:
            return _fail(self, "The garden Python module is not found (set its folder in the add-on's preferences)")
        try:
            defaults = gm.Plant(self.kind)
            # Called from the menu or a script, quality and levels start as
            # the kind's own; once set (redo panel) they are kept.
            if not self.properties.is_property_set("quality"):
                self.quality = defaults.quality
            if not self.properties.is_property_set("levels"):
                self.levels = defaults.levels
            name = self.kind.title()
            plant = gm.Plant(self.kind, name=name, quality=self.quality,
                             levels=self.levels if self.levels >= 0 else None)
            g = gm.Garden(name, seed=self.seed, ground=gm.Ground(size=0), lod=self.lod)
            g.plants.append(plant)
            scene = gm.grow(g, self.lod, plant=name, all_levels=self.lighter_levels, wind=self.wind)
        except gm.GardenError as e:
            return _fail(self, str(e))
        objects = build.build_scene(scene, context.collection, wind=self.wind,
                                    lighter_levels=self.lighter_levels, prefix="Garden", placed=False)
        if not objects:
            return _fail(self, f"The {self.kind} grew no meshes")
        obj = objects[0]
        obj.location = context.scene.cursor.location
        # What it was grown with, to grow it again.
        obj["garden_seed"] = self.seed
        obj["garden_quality"] = self.quality
        obj["garden_levels"] = self.levels
        obj["garden_lod"] = self.lod
        for o in context.view_layer.objects:
            o.select_set(False)
        obj.select_set(True)
        context.view_layer.objects.active = obj
        return {"FINISHED"}


class GARDEN_OT_import(bpy.types.Operator, ImportHelper):
    """Grow a whole .garden document, or the garden a .glb or .gltf from the garden's export carries: its plants,
    scatters and ground"""
    bl_idname = "import_scene.garden"
    bl_label = "Import Garden"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".garden"
    filter_glob: StringProperty(default="*.garden;*.glb;*.gltf", options={"HIDDEN"})

    lod: IntProperty(name="Level of Detail", min=-1, max=2, default=-1,
                     description="-1: the document's own; 0: exact, 1 and 2: lighter")
    wind: EnumProperty(name="Wind Data", default="GARDEN",
                       items=[("GARDEN", "As the Garden", "Wind data when the document has a wind"),
                              ("ON", "On", "Always store wind data"),
                              ("OFF", "Off", "No wind data")])
    lighter_levels: BoolProperty(name="Lighter Levels", default=False,
                                 description="Add the lighter levels of detail as hidden objects")

    def execute(self, context):
        gm = garden_module()
        if gm is None:
            return _fail(self, "The garden Python module is not found (set its folder in the add-on's preferences)")
        try:
            g = gm.load(self.filepath)
            lod = g.lod if self.lod < 0 else self.lod
            wind = self.wind == "ON" or (self.wind == "GARDEN" and g.wind is not None)
            scene = gm.grow(g, lod, all_levels=self.lighter_levels, wind=wind)
        except gm.GardenError as e:
            return _fail(self, str(e))
        title = g.title or os.path.splitext(os.path.basename(self.filepath))[0]
        coll = bpy.data.collections.new(title)
        context.scene.collection.children.link(coll)
        coll["garden_file"] = self.filepath
        build.build_scene(scene, coll, wind=wind, lighter_levels=self.lighter_levels, prefix=title)
        return {"FINISHED"}


class VIEW3D_MT_garden_add(bpy.types.Menu):
    bl_idname = "VIEW3D_MT_garden_add"
    bl_label = "Garden"

    def draw(self, context):
        layout = self.layout
        gm = garden_module()
        if gm is None:
            layout.label(text="The garden module is not found", icon="ERROR")
            return
        for kind in gm.kinds():
            layout.operator(GARDEN_OT_add_plant.bl_idname, text=kind.title()).kind = kind


def _add_menu(self, _context):
    self.layout.menu(VIEW3D_MT_garden_add.bl_idname, icon="OUTLINER_OB_FORCE_FIELD")


def _import_menu(self, _context):
    self.layout.operator(GARDEN_OT_import.bl_idname, text="Garden document (.garden, .glb)")


classes = (GARDEN_OT_add_plant, GARDEN_OT_import, VIEW3D_MT_garden_add)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.VIEW3D_MT_add.append(_add_menu)
    bpy.types.TOPBAR_MT_file_import.append(_import_menu)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(_import_menu)
    bpy.types.VIEW3D_MT_add.remove(_add_menu)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
