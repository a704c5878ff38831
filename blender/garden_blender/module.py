"""Finds the garden Python module: on Blender's sys.path already, or in the
folder the add-on's preferences name (a build's python/ folder)."""
import importlib
import sys

_module = None


def garden_module():
    """The imported garden module, or None when it cannot be found."""
    global _module
    if _module is not None:
        return _module
    try:
        _module = importlib.import_module("garden")
    except ImportError:
        folder = _preferred_folder()
        if not folder:
            return None
        if folder not in sys.path:
            sys.path.append(folder)
        try:
            _module = importlib.import_module("garden")
        except ImportError:
            return None
    return _module


def forget():
    """A new folder in the preferences is tried on the next call."""
    global _module
    _module = None


def _preferred_folder():
    import bpy
    addon = bpy.context.preferences.addons.get(__package__)
    return addon.preferences.module_dir if addon else ""
