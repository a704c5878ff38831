"""The add-on's operators and menus: Add > Garden > <kind> and
File > Import > Garden document. The garden module grows; the operators only
gather its arguments and hand its Scene to build.py."""
import os

import bpy
from bpy.props import BoolProperty, EnumProperty, FloatProperty, IntProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import build
from .module import garden_module
from .species import species_library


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
_SPECIES_ITEMS = []

# Each kind's shape parameters as the operator's properties: kind -> [(the
# property's identifier, the module's row)], in the table's order. Made
# when the operator is registered, from the module's tables.
_SHAPES = {}
# Set while a species preset sets the kind, which then keeps the preset.
_applying = False


def _shape_property(row):
    """A parameter's property: its range, default and doc."""
    name = row["name"].replace("_", " ").title()
    if row["whole"]:
        return IntProperty(name=name, description=row["doc"], min=int(row["low"]), max=int(row["high"]),
                           default=int(row["default"]), options={"SKIP_SAVE"})
    # A click steps 0.01, or 0.1 over wide ranges (degrees); Blender shows
    # a step of 1 without decimals, which would hide a species' 22.5.
    step = 10 if row["high"] - row["low"] > 10 else 1
    return FloatProperty(name=name, description=row["doc"], min=row["low"], max=row["high"],
                         default=row["default"], precision=3, step=step, options={"SKIP_SAVE"})


def _add_shape_properties(cls, gm):
    """Gives the operator a property per shape parameter of every kind
    ("fig_branches_tilt"), in place of those it had."""
    for rows in _SHAPES.values():
        for identifier, _ in rows:
            cls.__annotations__.pop(identifier, None)
    _SHAPES.clear()
    if gm is None:
        return
    for kind in gm.kinds():
        rows = []
        for row in gm.species_parameters(kind):
            identifier = f"{kind}_{row['path'].replace('.', '_')}"
            cls.__annotations__[identifier] = _shape_property(row)
            rows.append((identifier, row))
        _SHAPES[kind] = rows


def _species_items(_self, _context):
    # As the kinds' list, kept in a global; a new list only when the
    # library has changed, so the strings Blender was last given live on.
    global _SPECIES_ITEMS
    gm = garden_module()
    library = species_library(gm) if gm else {}
    items = [("NONE", "None", "The kind's own shape")]
    items += [(name, name, f"{s.description or s.kind} ({s.kind})") for name, s in library.items()]
    if items != _SPECIES_ITEMS:
        _SPECIES_ITEMS = items
    return _SPECIES_ITEMS


def _apply_species(props, species):
    """A preset: its kind, quality, levels, every parameter of the kind (its
    own value or the default) and its images."""
    global _applying
    _applying = True
    try:
        props.kind = species.kind
    finally:
        _applying = False
    gm = garden_module()
    plant = gm.Plant(species.kind)
    props.quality = species.quality if species.quality is not None else plant.quality
    props.levels = species.levels if species.levels is not None else plant.levels
    for identifier, row in _SHAPES.get(species.kind, []):
        value = species.parameters[row["path"]] if row["path"] in species.parameters else row["default"]
        setattr(props, identifier, int(value) if row["whole"] else value)
    props.bark = species.bark
    props.leaves = species.leaves


def _species_chosen(props, _context):
    gm = garden_module()
    if gm is None or props.species == "NONE":
        return
    species = species_library(gm).get(props.species)
    if species is not None:
        _apply_species(props, species)


def _kind_defaults(props, _context):
    """A change of kind in the redo panel brings that kind's own quality and
    levels, and leaves the species preset and its images."""
    gm = garden_module()
    if gm is None or _applying:
        return
    plant = gm.Plant(props.kind)
    props.quality = plant.quality
    props.levels = plant.levels
    props.species = "NONE"
    props.bark = props.leaves = ""


def _changed_parameters(props):
    """{path: value} of the kind's parameters set away from their defaults."""
    return {row["path"]: getattr(props, identifier) for identifier, row in _SHAPES.get(props.kind, [])
            if getattr(props, identifier) != row["default"]}


def _fail(op, message):
    op.report({"ERROR"}, message)
    return {"CANCELLED"}


class GARDEN_OT_add_plant(bpy.types.Operator):
    """Grow one plant of the garden's catalogue at the 3D cursor"""
    bl_idname = "garden.add_plant"
    bl_label = "Add Garden Plant"
    bl_options = {"REGISTER", "UNDO"}

    # A species of the library sets the kind, the parameters and images
    # (its update runs when a script passes it too, before the properties
    # after it in this order).
    species: EnumProperty(name="Species", items=_species_items, update=_species_chosen, options={"SKIP_SAVE"},
                          description="A species of the garden's library: its kind, shape and images")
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
    bark: StringProperty(name="Bark", subtype="FILE_PATH", options={"SKIP_SAVE"},
                         description="An image (PNG, BMP, TGA) for the bark instead of the kind's")
    leaves: StringProperty(name="Leaves", subtype="FILE_PATH", options={"SKIP_SAVE"},
                           description="An image for the leaves instead of the kind's")
    # The kinds' shape parameters are added when the operator is
    # registered (_add_shape_properties).

    def draw(self, _context):
        layout = self.layout
        layout.use_property_split = True
        layout.use_property_decorate = False
        for name in ("species", "kind", "quality", "levels", "seed", "lod", "wind", "lighter_levels"):
            layout.prop(self, name)
        group, box = None, None
        for identifier, row in _SHAPES.get(self.kind, []):
            if row["group"] != group:
                group = row["group"]
                box = layout.box()
                box.label(text=group.title())
            box.prop(self, identifier)
        box = layout.box()
        box.label(text="Images")
        box.prop(self, "bark")
        box.prop(self, "leaves")

    def execute(self, context):
        gm = garden_module()
        if gm is None:
            return _fail(self, "The garden Python module is not found (set its folder in the add-on's preferences)")
        try:
            preset = species_library(gm).get(self.species) if self.species != "NONE" else None
            defaults = gm.Plant(self.kind)
            # Called from the menu or a script, quality and levels start as
            # the kind's own; once set (redo panel) they are kept.
            if not self.properties.is_property_set("quality"):
                self.quality = defaults.quality
            if not self.properties.is_property_set("levels"):
                self.levels = defaults.levels
            name = preset.name if preset else self.kind.title()
            g = gm.Garden(name, seed=self.seed, ground=gm.Ground(size=0), lod=self.lod)
            # A plant shaped or dressed away from its kind is a species of
            # the garden: the preset's, or one of its own.
            parameters = _changed_parameters(self)
            grows = self.kind
            if preset or parameters or self.bark or self.leaves:
                grows = preset.name if preset else f"{self.kind}-shaped"
                g.species.append(gm.Species(grows, self.kind, parameters=parameters,
                                            bark=bpy.path.abspath(self.bark) if self.bark else "",
                                            leaves=bpy.path.abspath(self.leaves) if self.leaves else "",
                                            season=preset.season if preset else None))
            g.plants.append(gm.Plant(grows, name=name, quality=self.quality,
                                     levels=self.levels if self.levels >= 0 else None, garden=g))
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
        obj["garden_kind"] = self.kind
        obj["garden_species"] = preset.name if preset else ""
        obj["garden_parameters"] = parameters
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
    _add_shape_properties(GARDEN_OT_add_plant, garden_module())
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.VIEW3D_MT_add.append(_add_menu)
    bpy.types.TOPBAR_MT_file_import.append(_import_menu)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(_import_menu)
    bpy.types.VIEW3D_MT_add.remove(_add_menu)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
