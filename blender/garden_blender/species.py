"""The species library: the .species files the garden ships (the folder
garden.species_folder() names), read through the module, each species
flattened to its kind and the values it grows with: what a preset of the
Add > Garden operator sets."""
import os

_cache_key = None
_cache = {}


def _files(folder):
    if not folder or not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".species"))


def species_library(gm):
    """{name: Species} of the library, in name order, each as
    garden.resolve_species flattens it (deriving from its kind, its images'
    paths resolved). Read again when its files change; a file the module
    refuses is left out, with its message on the console."""
    global _cache_key, _cache
    files = _files(gm.species_folder())
    key = tuple((path, os.stat(path).st_mtime_ns, os.stat(path).st_size) for path in files)
    if key == _cache_key:
        return _cache
    found = {}
    for path in files:
        try:
            # A file's own species, then those of the files it includes,
            # which other files of the library may include too.
            for s in gm.load_species(path):
                found.setdefault(s.name, s)
        except gm.GardenError as e:
            print(f"garden: species library: {e}")
    library = {}
    g = gm.Garden(species=list(found.values()))
    for name in sorted(found):
        try:
            library[name] = gm.resolve_species(g, name)
        except gm.GardenError as e:
            print(f"garden: species library: {e}")
            break
    _cache_key, _cache = key, library
    return library
