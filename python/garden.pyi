"""Type stub of the garden module: grow, change, export and draw the
procedural gardens of the garden tools from Python, without a window.

Every function that grows plants releases the interpreter lock while it
works; calls into the module are made one at a time (the growing code
keeps one GL capture per process), so batch work uses processes
(examples/variants.py). Errors raise GardenError with the tools' one-line
messages, a field's as Python names it ("Plant.quality: -5 is below 1"),
as soon as it is set; a value of the wrong type raises TypeError
(docs/PYTHON.md, Errors).
"""
from typing import Mapping, MutableMapping, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

class GardenError(ValueError):
    """A bad document, value, path or file: the one-line message the tools print, a field's
    under its Python name ("Wind.strength: 5 is above 2")."""

class Ground:
    size: float    # edge of the textured square the plants stand on; 0: none
    repeat: float  # times the grass texture repeats along an edge
    def __init__(self, size: float = 14, repeat: float = 5) -> None: ...

class SeasonColor:
    at: float                                       # time of year, 0..1
    color: Optional[tuple[float, float, float]]     # the leaves' average colour (linear RGB), None: as painted
    def __init__(self, at: float, color: Optional[Sequence[float]] = None) -> None: ...

class LeafSeason:
    """How a species' leaves go through the year (docs/FORMAT.md, Seasons)."""
    evergreen: bool
    colors: list[SeasonColor]        # in time order; changed in place
    leafout: tuple[float, float]     # a deciduous plant's leaves come out over this span
    fall: tuple[float, float]        # and fall over this one
    def __init__(self, evergreen: bool = True, colors: Sequence[SeasonColor] = (),
                 leafout: Sequence[float] = (0, 0), fall: Sequence[float] = (0.6, 0.75)) -> None: ...

class ParameterMap(MutableMapping[str, float]):
    """A species' shape parameters by path ("branches.tilt"), changed in place; each value written is
    checked against the table of the kind the species derives from, when it derives from a kind
    (one deriving from a species is checked in its garden). Equal to a dict of the same items."""
    def __init__(self, values: Mapping[str, float] = ...) -> None: ...

class Species:
    """A plant of one's own design: a kind (or another species) with its own shape parameters."""
    name: str
    kind: str                        # the kind or species it derives from
    description: str
    quality: Optional[int]           # its plants' default quality; None: its base's
    levels: Optional[int]            # and levels
    parameters: ParameterMap         # by path, changed in place: species.parameters["branches.tilt"] = 45
    bark: str                        # its own images (PNG, BMP, TGA); "": its base's
    leaves: str
    season: Optional[LeafSeason]     # None: its base's
    folder: str                      # where its relative image paths start ("": the current folder)
    def __init__(self, name: str, kind: str, *, description: str = "", quality: Optional[int] = None,
                 levels: Optional[int] = None, parameters: Mapping[str, float] = {}, bark: str = "",
                 leaves: str = "", season: Optional[LeafSeason] = None) -> None: ...

class Include:
    """A .species file a garden includes, as it was read."""
    path: str                        # as the garden writes it: relative to the garden's folder
    species: tuple[Species, ...]     # its species and those of the files it includes (copies)

class Plant:
    kind: str                              # one of kinds(), or a species of the garden (a name no kind
                                           # nor species made or read has is refused at once)
    name: str                              # "" : reports call it "<kind> <index>"
    position: tuple[float, float, float]   # where its foot stands (assign a whole tuple)
    rotation: float                        # degrees about the vertical axis
    scale: float
    quality: int                           # the generator's quality argument
    levels: int                            # its recursion levels; -1 for a kind without (a species'
                                           # plant's are checked in its garden)
    seed: Optional[int]                    # its own seed, or None: the garden's sequence
    def __init__(self, kind: str, position: Sequence[float] = (0, 0, 0), *, name: str = "",
                 rotation: float = 0, scale: float = 1, quality: Optional[int] = None,
                 levels: Optional[int] = None, seed: Optional[int] = None,
                 garden: Optional["Garden"] = None) -> None:
        """A plant of `kind` (or of a species of `garden`) with its default arguments unless given."""

class Rectangle:
    center: tuple[float, float]  # (x, z)
    size: tuple[float, float]
    rotation: float
    def __init__(self, center: Sequence[float] = (0, 0), size: Sequence[float] = (10, 10),
                 rotation: float = 0) -> None: ...

class Polygon:
    points: list[tuple[float, float]]  # (x, z) corners in order, at least 3
    def __init__(self, points: Sequence[Sequence[float]]) -> None: ...

class ScatterKind:
    kind: str
    weight: float
    quality: int
    levels: int
    scale: Optional[tuple[float, float]]
    def __init__(self, kind: str, weight: float = 1, *, quality: Optional[int] = None,
                 levels: Optional[int] = None, scale: Optional[Sequence[float]] = None,
                 garden: Optional["Garden"] = None) -> None: ...

class Scatter:
    name: str
    seed: int
    area: Union[Rectangle, Polygon]
    kinds: list[ScatterKind]         # changed in place: scatter.kinds.append(...)
    count: Optional[int]             # exactly one of count and density
    density: Optional[float]         # plants per square unit
    spacing: float
    rotation: tuple[float, float]    # degrees, low..high
    scale: tuple[float, float]
    variants: int                    # shapes per kind
    def __init__(self, name: str = "", *, area: Union[Rectangle, Polygon, None] = None,
                 kinds: Sequence[ScatterKind] = (), count: Optional[int] = None,
                 density: Optional[float] = None, spacing: float = 0, seed: int = 0,
                 rotation: Sequence[float] = (0, 360), scale: Sequence[float] = (1, 1),
                 variants: int = 1) -> None: ...

class Wind:
    direction: float   # degrees: 0 blows towards +x
    strength: float    # 0 .. 2 (1: a fresh breeze)
    gusts: float       # gusts per second, 0 .. 5
    turbulence: float  # 0 .. 1
    def __init__(self, direction: float = 0, strength: float = 0.5, gusts: float = 0.2,
                 turbulence: float = 0.3) -> None: ...

class Garden:
    title: str
    seed: int                # the garden's random sequence; 0 is the demo's
    ground: Ground
    lod: int                 # level of detail 0 (exact) .. 2
    plants: list[Plant]      # changed in place: garden.plants.append(Plant("fig"))
    scatters: list[Scatter]
    wind: Optional[Wind]
    species: list[Species]   # its own, changed in place
    includes: tuple[Include, ...]  # the .species files it includes, as read (read-only)
    season: Optional[float]  # time of year 0..1, None: leaves as painted; assign a number or
                             # "spring", "summer", "autumn", "winter" (their middles: 0.125 .. 0.875)
    folder: str              # the folder it was read from, where its includes' paths start
    def __init__(self, title: str = "", *, seed: int = 0, plants: Sequence[Plant] = (),
                 scatters: Sequence[Scatter] = (), wind: Optional[Wind] = None,
                 ground: Optional[Ground] = None, lod: int = 0, species: Sequence[Species] = (),
                 season: Union[float, str, None] = None) -> None: ...
    def validate(self) -> None:
        """Raises GardenError naming the first field at fault: among them what the fields' own checks
        leave to the garden (a plant's species, a scatter's mix, a species' derivation)."""
    def copy(self) -> "Garden": ...
    def __eq__(self, other: object) -> bool: ...

def kinds() -> list[str]:
    """The plant kinds, in the catalogue's order ("fig", "pine", ...)."""
def species_parameters(kind: str, *, garden: Optional[Garden] = None) -> list[dict]:
    """The shape parameters of a kind, or of a species of `garden` (its kind's table): each
    {"path": "branches.tilt", "group", "name", "doc", "low", "high", "default", "whole",
    "value": what its plants grow with}."""
def resolve_species(garden: Garden, name: str) -> Species:
    """The garden's species flattened: deriving from its kind, with everything its derivation
    sets away from the kind's, image paths resolved."""
def load_species(path: str) -> list[Species]:
    """Reads a .species file: its species, then those of the files it includes."""
def save_species(species: Sequence[Species], path: str) -> None:
    """Writes a .species file whole or not at all; each species derives from a kind or one of them."""
def species_folder() -> str:
    """The folder of the shipped species library (.species files), or ""."""
def demo() -> Garden:
    """The demo's garden: its ten plants as the demo grows and places them."""
def load(path: str) -> Garden:
    """Reads a .garden file, or the garden a .glb/.gltf from garden_export carries."""
def loads(text: str) -> Garden:
    """Reads .garden text."""
def dumps(garden: Garden) -> str:
    """The garden's normalized .garden text."""
def save(garden: Garden, path: str) -> None:
    """Writes the .garden file whole or not at all (the old file stays on error)."""

class Material:
    texture: Optional[str]          # a Scene.textures label, or None
    alpha_cutoff: Optional[float]   # cut-out (alpha test) threshold, or None: opaque
    two_sided: bool                 # lit on both sides

class Part:
    """The triangles of one plant that share a material, in the plant's frame."""
    material: Material
    positions: npt.NDArray[np.float32]   # (n, 3)
    normals: npt.NDArray[np.float32]     # (n, 3), unit length
    texcoords: npt.NDArray[np.float32]   # (n, 2), GL's (s, t): t = 0 is the image's first row
    indices: npt.NDArray[np.uint32]      # (m, 3), counter-clockwise
    dropped: int                         # triangles of no area left out of `indices`
    wind_pivots: Optional[npt.NDArray[np.float32]]   # (n, 3) with wind data, else None
    wind_weights: Optional[npt.NDArray[np.float32]]  # (n, 4): trunk, branch, phase, flutter

class PlantMeshes:
    name: str
    kind: str                                # "" for the ground
    translation: tuple[float, float, float]
    rotation: float                          # degrees about +y, after the scale
    scale: float
    matrix: npt.NDArray[np.float32]          # (4, 4) plant frame -> garden, column vectors
    levels: list[list[Part]]                 # levels[0]: the grown level; the lighter ones after
    same_as: Optional[int]                   # index of the plant whose Part objects it shares

class Texture:
    label: str                               # "bmp0", "tga1", ...
    image: npt.NDArray[np.uint8]             # (h, w, 4) RGBA, row 0 is t = 0
    has_alpha: bool

class Scene:
    garden: Garden                 # the garden grown, its scatters expanded
    level: int
    plants: list[PlantMeshes]      # the ground last, for a whole garden
    textures: list[Texture]

def grow(garden: Garden, lod: int = 0, *, plant: Optional[str] = None, all_levels: bool = False,
         wind: Optional[bool] = None, textures: Optional[str] = None) -> Scene:
    """Grows the garden (or one plant of it, unplaced) to triangle meshes; with each
    vertex's wind data when the garden has a wind (wind=None) or as `wind` says."""
def export(garden: Garden, path: str, *, lods: bool = False, compress: bool = False,
           mipmaps: bool = False, instancing: bool = True, wind: bool = False,
           wind_loop: float = 0, plant: Optional[str] = None, textures: Optional[str] = None) -> None:
    """Writes .glb, .gltf, .obj, .html or .garden as garden_export does."""
def snapshot(garden: Garden, path: Optional[str] = None, *, width: int = 800, height: int = 600,
             xrot: float = 0, yrot: float = 0, depth: float = 0, plant: Optional[str] = None,
             textures: Optional[str] = None) -> npt.NDArray[np.uint8]:
    """Draws one frame offscreen: (height, width, 4) RGBA, top row first; a PNG too when a path is given."""
def camera(*, width: int = 800, height: int = 600, xrot: float = 0, yrot: float = 0,
           depth: float = 0) -> dict:
    """The snapshot's camera: {"view": (4,4) garden -> eye, "projection": (4,4),
    "fov_y": degrees, "near": float, "far": float}, GL conventions."""
def report(garden: Garden) -> dict:
    """garden_report's JSON as a dict."""
def texture_folder() -> str:
    """The folder the garden's texture files are read from by default."""
