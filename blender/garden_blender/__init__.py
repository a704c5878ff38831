"""Blender add-on: grows the garden tools' plants and .garden documents in
Blender through the garden Python module (which does all the growing)."""
bl_info = {
    "name": "Garden",
    "author": "garden developers",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "View3D > Add > Garden; File > Import > Garden document (.garden)",
    "description": "Procedural plants and gardens grown by the garden module",
    "category": "Add Mesh",
}

import bpy
from bpy.props import StringProperty

from . import module, operators


def _module_dir_changed(_self, _context):
    module.forget()
    # The operators' shape parameters are the module's: registered anew.
    operators.unregister()
    operators.register()


class GardenPreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    module_dir: StringProperty(
        name="garden module folder", subtype="DIR_PATH", update=_module_dir_changed,
        description="Folder holding the garden Python module (garden*.so), when Blender's Python does not find it")

    def draw(self, _context):
        self.layout.prop(self, "module_dir")
        gm = module.garden_module()
        self.layout.label(text=f"garden module {gm.__version__}" if gm else "The garden module is not found",
                          icon="CHECKMARK" if gm else "ERROR")


def register():
    bpy.utils.register_class(GardenPreferences)
    operators.register()


def unregister():
    operators.unregister()
    bpy.utils.unregister_class(GardenPreferences)
