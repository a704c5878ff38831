"""Every field of every class as Python writes it: a bad value refused at
once with the document reader's one-line message under the field's Python
name, a value of the wrong type with what was expected, an index beyond a
list with the index and the length; and good values kept as given."""
import inspect

import numpy as np
import pytest

import garden

# A sound object of each class, made from keyword arguments.
MAKE = {
    garden.Plant: lambda **kw: garden.Plant(**{"kind": "fig", **kw}),
    garden.Rectangle: garden.Rectangle,
    garden.Polygon: lambda **kw: garden.Polygon(**{"points": [(0, 0), (4, 0), (0, 4)], **kw}),
    garden.ScatterKind: lambda **kw: garden.ScatterKind(**{"kind": "fig", **kw}),
    garden.Scatter: lambda **kw: garden.Scatter(**{"count": 10, **kw}),
    garden.Wind: garden.Wind,
    garden.Ground: garden.Ground,
    garden.SeasonColor: lambda **kw: garden.SeasonColor(**{"at": 0.5, **kw}),
    garden.LeafSeason: garden.LeafSeason,
    garden.Species: lambda **kw: garden.Species(**{"name": "shrub", "kind": "fig", **kw}),
    garden.Garden: garden.Garden,
}


def constructor_takes(cls, field):
    # pybind11's first signature line: "__init__(self: ..., kind: object, ...)".
    return f" {field}: " in cls.__init__.__doc__.splitlines()[0]


def refused_both_ways(cls, field, value, error):
    """The setter refuses the value and leaves the object as it was; the
    constructor refuses it as an argument, with the same message."""
    sound = MAKE[cls]()
    with pytest.raises(error) as set_error:
        setattr(sound, field, value)
    assert sound == MAKE[cls]()
    if constructor_takes(cls, field):
        with pytest.raises(error) as made_error:
            MAKE[cls](**{field: value})
        assert str(made_error.value) == str(set_error.value)
    return str(set_error.value)


BAD_VALUES = [
    (garden.Plant, "kind", "oak",
     "Plant.kind: 'oak' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, grass, cane) nor a "
     "species of the garden"),
    (garden.Plant, "name", "two\nlines", "Plant.name: holds a control character (code 10)"),
    (garden.Plant, "position", (0, 20000, 0), "Plant.position[1]: 20000 is above 10000"),
    (garden.Plant, "rotation", 400, "Plant.rotation: 400 is above 360"),
    (garden.Plant, "rotation", float("nan"), "Plant.rotation: is not a finite number"),
    (garden.Plant, "scale", -1, "Plant.scale: -1 is not above 0"),
    (garden.Plant, "quality", -5, "Plant.quality: -5 is below 1"),
    (garden.Plant, "levels", 41, "Plant.levels: 41 is above 7"),
    (garden.Plant, "seed", 2**40, "Plant.seed: expected a whole number from -2147483648 to 2147483647, got "
                                  "1099511627776"),
    (garden.Rectangle, "center", (20000, 0), "Rectangle.center[0]: 20000 is above 10000"),
    (garden.Rectangle, "size", (-2, 3), "Rectangle.size[0]: -2 is not above 0"),
    (garden.Rectangle, "rotation", -400, "Rectangle.rotation: -400 is below -360"),
    (garden.Polygon, "points", [(0, 0), (1, 1)], "Polygon.points: a polygon needs at least 3 points"),
    (garden.Polygon, "points", [(0, 0), (1, 1), (1, 0), (0, 1)], "Polygon.points: edge 0-1 meets edge 2-3"),
    (garden.ScatterKind, "kind", "oak",
     "ScatterKind.kind: 'oak' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, grass, cane) "
     "nor a species of the garden"),
    (garden.ScatterKind, "weight", 0, "ScatterKind.weight: 0 is not above 0"),
    (garden.ScatterKind, "quality", 65, "ScatterKind.quality: 65 is above 64"),
    (garden.ScatterKind, "levels", 8, "ScatterKind.levels: 8 is above 7"),
    (garden.ScatterKind, "scale", (2, 1), "ScatterKind.scale: low 2 is above high 1"),
    (garden.Scatter, "name", "x" * 201, "Scatter.name: 201 bytes is longer than 200"),
    (garden.Scatter, "seed", -2**31 - 1, "Scatter.seed: expected a whole number from -2147483648 to 2147483647, "
                                         "got -2147483649"),
    (garden.Scatter, "count", -5, "Scatter.count: -5 is below 0"),
    (garden.Scatter, "density", 2000,
     "Scatter.density: 2000 per square unit over 100 square units is 200000 plants, more than 100000"),
    (garden.Scatter, "spacing", 2000, "Scatter.spacing: 2000 is above 1000"),
    (garden.Scatter, "rotation", (10, 5), "Scatter.rotation: low 10 is above high 5"),
    (garden.Scatter, "scale", (0, 1), "Scatter.scale[0]: 0 is not above 0"),
    (garden.Scatter, "variants", 65, "Scatter.variants: 65 is above 64"),
    (garden.Wind, "direction", 400, "Wind.direction: 400 is above 360"),
    (garden.Wind, "strength", 5, "Wind.strength: 5 is above 2"),
    (garden.Wind, "gusts", -1, "Wind.gusts: -1 is below 0"),
    (garden.Wind, "turbulence", 2, "Wind.turbulence: 2 is above 1"),
    (garden.Ground, "size", -1, "Ground.size: -1 is below 0"),
    (garden.Ground, "repeat", 2000, "Ground.repeat: 2000 is above 1000"),
    (garden.SeasonColor, "at", 1.5, "SeasonColor.at: 1.5 is above 1"),
    (garden.SeasonColor, "color", (2, 0, 0), "SeasonColor.color[0]: 2 is above 1"),
    (garden.LeafSeason, "colors", [garden.SeasonColor(0.5), garden.SeasonColor(0.2)],
     "LeafSeason.colors[1].at: 0.2 is not after the stop before (0.5)"),
    (garden.LeafSeason, "leafout", (0.5, 0.2),
     "LeafSeason.leafout[1]: 0.2 comes before 0.5 (leaf-out, then fall, each from its start to its end)"),
    (garden.LeafSeason, "fall", (0.6, 1.5), "LeafSeason.fall[1]: 1.5 is above 1"),
    (garden.Species, "name", "", "Species.name: a species needs a name"),
    (garden.Species, "description", "a\tb", "Species.description: holds a control character (code 9)"),
    (garden.Species, "quality", 70, "Species.quality: 70 is above 64"),
    (garden.Species, "levels", 9, "Species.levels: 9 is above 7"),
    (garden.Species, "parameters", {"branches.tilt": 120}, 'Species.parameters["branches.tilt"]: 120 is above 90'),
    (garden.Species, "parameters", {"branches.count": 2.5},
     'Species.parameters["branches.count"]: 2.5 is not a whole number'),
    (garden.Species, "parameters", {"branches.tlt": 1},
     'Species.parameters["branches.tlt"]: not a parameter of a fig\'s shape (docs/SPECIES.md lists them)'),
    (garden.Species, "bark", "a\nb", "Species.bark: holds a control character (code 10)"),
    (garden.Species, "leaves", "\x7f", "Species.leaves: holds a control character (code 127)"),
    (garden.Garden, "title", "é" * 129, "Garden.title: 258 bytes is longer than 256"),
    (garden.Garden, "seed", 2**31, "Garden.seed: expected a whole number from -2147483648 to 2147483647, got "
                                   "2147483648"),
    (garden.Garden, "lod", 3, "Garden.lod: 3 is above 2"),
    (garden.Garden, "season", 1.5, "Garden.season: 1.5 is above 1"),
    (garden.Garden, "season", "monsoon",
     "Garden.season: 'monsoon' is not a season (spring, summer, autumn, winter or 0..1)"),
]


@pytest.mark.parametrize("cls, field, value, message", BAD_VALUES,
                         ids=[f"{c.__name__}.{f}={v!r:.20}" for c, f, v, _ in BAD_VALUES])
def test_bad_values_are_refused_at_once(cls, field, value, message):
    assert refused_both_ways(cls, field, value, garden.GardenError) == message


WRONG_TYPES = [
    (garden.Plant, "kind", 3, "Plant.kind: expected a string, got int"),
    (garden.Plant, "name", None, "Plant.name: expected a string, got NoneType"),
    (garden.Plant, "position", (1, 2), "Plant.position: expected 3 numbers, got 2 values"),
    (garden.Plant, "position", ("a", 0, 0), "Plant.position[0]: expected a number, got str"),
    (garden.Plant, "rotation", "90", "Plant.rotation: expected a number, got str"),
    (garden.Plant, "scale", True, "Plant.scale: expected a number, got True"),
    (garden.Plant, "quality", 3.5, "Plant.quality: expected a whole number, got 3.5"),
    (garden.Plant, "levels", "4", "Plant.levels: expected a whole number, got str"),
    (garden.Plant, "seed", 1.0, "Plant.seed: expected a whole number or None, got 1.0"),
    (garden.Rectangle, "center", 5, "Rectangle.center: expected 2 numbers, got int"),
    (garden.Rectangle, "size", "ab", "Rectangle.size: expected 2 numbers, got str"),
    (garden.Rectangle, "rotation", None, "Rectangle.rotation: expected a number, got NoneType"),
    (garden.Polygon, "points", [(0, 0), 5, (1, 0)], "Polygon.points[1]: expected 2 numbers, got int"),
    (garden.ScatterKind, "kind", None, "ScatterKind.kind: expected a string, got NoneType"),
    (garden.ScatterKind, "weight", "1", "ScatterKind.weight: expected a number, got str"),
    (garden.ScatterKind, "quality", "high", "ScatterKind.quality: expected a whole number, got str"),
    (garden.ScatterKind, "levels", 2.5, "ScatterKind.levels: expected a whole number, got 2.5"),
    (garden.ScatterKind, "scale", "lo", "ScatterKind.scale: expected 2 numbers or None, got str"),
    (garden.Scatter, "name", 1, "Scatter.name: expected a string, got int"),
    (garden.Scatter, "seed", None, "Scatter.seed: expected a whole number, got NoneType"),
    (garden.Scatter, "area", (0, 0), "Scatter.area: expected a Rectangle or a Polygon, got tuple"),
    (garden.Scatter, "kinds", ["fig"], "Scatter.kinds[0]: expected a ScatterKind, got str"),
    (garden.Scatter, "count", 2.5, "Scatter.count: expected a whole number or None, got 2.5"),
    (garden.Scatter, "density", "dense", "Scatter.density: expected a number or None, got str"),
    (garden.Scatter, "spacing", [1], "Scatter.spacing: expected a number, got list"),
    (garden.Scatter, "rotation", (0, 90, 180), "Scatter.rotation: expected 2 numbers, got 3 values"),
    (garden.Scatter, "scale", 1, "Scatter.scale: expected 2 numbers, got int"),
    (garden.Scatter, "variants", 1.5, "Scatter.variants: expected a whole number, got 1.5"),
    (garden.Wind, "direction", "north", "Wind.direction: expected a number, got str"),
    (garden.Wind, "strength", None, "Wind.strength: expected a number, got NoneType"),
    (garden.Wind, "gusts", [], "Wind.gusts: expected a number, got list"),
    (garden.Wind, "turbulence", 1j, "Wind.turbulence: expected a number, got complex"),
    (garden.Ground, "size", None, "Ground.size: expected a number, got NoneType"),
    (garden.Ground, "repeat", "5", "Ground.repeat: expected a number, got str"),
    (garden.SeasonColor, "at", None, "SeasonColor.at: expected a number, got NoneType"),
    (garden.SeasonColor, "color", (1, 1), "SeasonColor.color: expected 3 numbers or None, got 2 values"),
    (garden.LeafSeason, "evergreen", 1, "LeafSeason.evergreen: expected True or False, got int"),
    (garden.LeafSeason, "colors", [0.5], "LeafSeason.colors[0]: expected a SeasonColor, got float"),
    (garden.LeafSeason, "leafout", None, "LeafSeason.leafout: expected 2 numbers, got NoneType"),
    (garden.LeafSeason, "fall", (0.6, "late"), "LeafSeason.fall[1]: expected a number, got str"),
    (garden.Species, "name", b"birch", "Species.name: expected a string, got bytes"),
    (garden.Species, "kind", None, "Species.kind: expected a string, got NoneType"),
    (garden.Species, "description", 1, "Species.description: expected a string, got int"),
    (garden.Species, "quality", "high", "Species.quality: expected a whole number or None, got str"),
    (garden.Species, "levels", 3.0, "Species.levels: expected a whole number or None, got 3.0"),
    (garden.Species, "parameters", [("branches.tilt", 1)],
     "Species.parameters: expected a dict of parameter paths to numbers, got list"),
    (garden.Species, "parameters", {1: 2}, "Species.parameters: expected parameter paths as strings, got int"),
    (garden.Species, "parameters", {"branches.tilt": "45"},
     'Species.parameters["branches.tilt"]: expected a number, got str'),
    (garden.Species, "bark", None, "Species.bark: expected a string, got NoneType"),
    (garden.Species, "leaves", 0, "Species.leaves: expected a string, got int"),
    (garden.Species, "season", "spring", "Species.season: expected a LeafSeason or None, got str"),
    (garden.Species, "folder", None, "Species.folder: expected a string, got NoneType"),
    (garden.Garden, "title", None, "Garden.title: expected a string, got NoneType"),
    (garden.Garden, "seed", "7", "Garden.seed: expected a whole number, got str"),
    (garden.Garden, "ground", 14, "Garden.ground: expected a Ground, got int"),
    (garden.Garden, "lod", 0.5, "Garden.lod: expected a whole number, got 0.5"),
    (garden.Garden, "plants", [garden.Plant("fig"), "fig"], "Garden.plants[1]: expected a Plant, got str"),
    (garden.Garden, "scatters", 5, "Garden.scatters: expected a list of Scatter objects, got int"),
    (garden.Garden, "wind", "calm", "Garden.wind: expected a Wind or None, got str"),
    (garden.Garden, "species", "birch", "Garden.species: expected a list of Species objects, got str"),
    (garden.Garden, "season", [0.5], "Garden.season: expected a number, a season's name or None, got list"),
    (garden.Garden, "folder", 1, "Garden.folder: expected a string, got int"),
]


@pytest.mark.parametrize("cls, field, value, message", WRONG_TYPES,
                         ids=[f"{c.__name__}.{f}={v!r:.20}" for c, f, v, _ in WRONG_TYPES])
def test_wrong_types_name_the_field_and_what_it_takes(cls, field, value, message):
    assert refused_both_ways(cls, field, value, TypeError) == message


def test_the_tables_cover_every_field():
    # A field added to a class without rows here is a field whose
    # messages nothing checks.
    typed = {(cls, field) for cls, field, _, _ in WRONG_TYPES}
    for cls in MAKE:
        for name, member in vars(cls).items():
            if isinstance(member, property) and member.fset is not None:
                assert (cls, name) in typed, f"{cls.__name__}.{name}"


LISTS = [
    (lambda: garden.demo().plants, garden.Plant("fig"), "plants[{}]: the garden has 10 plants"),
    (lambda: garden.Garden(scatters=[garden.Scatter()]).scatters, garden.Scatter(),
     "scatters[{}]: the garden has 1 scatter"),
    (lambda: garden.Scatter(kinds=[garden.ScatterKind("fig"), garden.ScatterKind("pine")]).kinds,
     garden.ScatterKind("cane"), "kinds[{}]: the scatter has 2 kinds"),
    (lambda: garden.Garden().species, garden.Species("shrub", "fig"), "species[{}]: the garden has 0 species"),
    (lambda: garden.LeafSeason(colors=[garden.SeasonColor(0.5)]).colors, garden.SeasonColor(0.2),
     "colors[{}]: the season has 1 colour"),
]


@pytest.mark.parametrize("make, element, message", LISTS, ids=[m.split("[")[0] for _, _, m in LISTS])
def test_lists_name_the_index_and_the_length(make, element, message):
    items = make()
    n = len(items)
    for index in (n, n + 5, -n - 1):
        for reach in (lambda: items[index], lambda: items.__setitem__(index, element),
                      lambda: items.__delitem__(index), lambda: items.pop(index)):
            with pytest.raises(IndexError) as caught:
                reach()
            assert str(caught.value) == message.format(index)
    with pytest.raises(IndexError) as caught:
        items.insert(n + 1, element)
    assert str(caught.value) == message.format(n + 1)
    # An element of another type is refused where it was going.
    field = message.split("[")[0]
    kind = type(element).__name__
    for put, at in ((lambda: items.append(3), n), (lambda: items.extend([element, 3]), n + 1),
                    (lambda: items.insert(0, 3), 0)):
        with pytest.raises(TypeError) as caught:
            put()
        assert str(caught.value) == f"{field}[{at}]: expected a {kind}, got int"
    assert len(items) == n
    # Indexes within it and slices are as ever.
    items.append(element)
    items[-1] = element
    assert items[n] == element and list(items[n:]) == [element]
    del items[-1]
    assert len(items) == n


def test_parameters_written_in_place_are_checked_against_the_kind():
    shrub = garden.Species("shrub", "fig", parameters={"branches.tilt": 40})
    with pytest.raises(garden.GardenError, match=r'^Species\.parameters\["branches\.tilt"\]: 120 is above 90$'):
        shrub.parameters["branches.tilt"] = 120
    with pytest.raises(TypeError, match=r'^Species\.parameters\["leaves\.size"\]: expected a number, got str$'):
        shrub.parameters["leaves.size"] = "big"
    assert shrub.parameters == {"branches.tilt": 40}
    shrub.parameters["leaves.size"] = 0.5
    del shrub.parameters["branches.tilt"]
    assert dict(shrub.parameters) == {"leaves.size": 0.5} and "leaves.size" in shrub.parameters
    with pytest.raises(KeyError):
        shrub.parameters["branches.tilt"]


def test_what_needs_the_garden_waits_for_it():
    # A plant may name a species its garden defines later: the species
    # exists (made here), the garden checks that it has it.
    library = garden.Garden(species=[garden.Species("birch", "fig", levels=3)])
    g = garden.Garden(plants=[garden.Plant("birch", garden=library)])
    g.plants.append(garden.Plant("pine"))
    g.plants[1].kind = "birch"
    g.plants[1].levels = 30  # a species' levels are its kind's, which the garden says
    with pytest.raises(garden.GardenError, match=r"^plants\[0\]\.kind: 'birch' is not a plant kind .* nor a "
                                                 r"species of the garden$"):
        g.validate()
    g.species.extend(library.species)
    with pytest.raises(garden.GardenError, match=r"^plants\[1\]\.levels: 30 is above 7$"):
        g.validate()
    g.plants[1].levels = 3
    g.validate()
    # The plant's other fields are still checked at once.
    with pytest.raises(garden.GardenError, match=r"^Plant\.quality: 0 is below 1$"):
        g.plants[1].quality = 0
    # Given together, a count and a density are refused; one after the
    # other they are not (a scatter changes from one to the other), and
    # the garden says it has both.
    with pytest.raises(garden.GardenError, match=r"^Scatter\.density: a scatter takes a count or a density, "
                                                 r"not both$"):
        garden.Scatter(count=5, density=0.1)
    g.scatters.append(garden.Scatter(kinds=[garden.ScatterKind("grass")], count=5))
    g.scatters[0].density = 0.1
    with pytest.raises(garden.GardenError, match=r"^scatters\[0\]\.density: a scatter takes a count or a density"):
        g.validate()
    g.scatters[0].count = None
    g.validate()


def test_an_unsound_part_hides_no_fields_check():
    # Parts the setters leave unsound for the garden's check, while
    # another field is set: the validators report them first, and the
    # field's own fault is still refused.
    scatter = garden.Scatter(count=5)
    scatter.density = 0.1  # on its way from a count to a density
    season = garden.LeafSeason(colors=[garden.SeasonColor(0.5)])
    season.colors.append(garden.SeasonColor(0.2))  # out of order, in place
    shrub = garden.Species("shrub", "fig", levels=5)
    shrub.kind = "grass"  # whose plants have no levels
    for change, message in (
            (lambda: setattr(scatter, "spacing", 2000), "Scatter.spacing: 2000 is above 1000"),
            (lambda: setattr(scatter, "count", -1), "Scatter.count: -1 is below 0"),
            (lambda: setattr(season, "fall", (0.6, 1.5)), "LeafSeason.fall[1]: 1.5 is above 1"),
            (lambda: shrub.parameters.__setitem__("tufts.height", 9),
             'Species.parameters["tufts.height"]: 9 is above 4')):
        with pytest.raises(garden.GardenError) as caught:
            change()
        assert str(caught.value) == message


def test_good_values_are_kept_as_given():
    # Numbers from numpy and the ends of each range are taken; a garden
    # made of them is one its document writes and reads back.
    plant = garden.Plant("fig", np.array([1, 0, -2.5]), quality=np.int64(64), levels=0, scale=1000,
                         rotation=np.float32(-360), seed=-2**31)
    assert (plant.position, plant.quality, plant.levels, plant.scale, plant.rotation, plant.seed) == \
        ([1, 0, -2.5], 64, 0, 1000, -360, -2**31)
    plant.kind = "grass"
    plant.levels = -1
    plant.seed = None
    scatter = garden.Scatter("meadow", area=garden.Rectangle((10, -10), (20, 10), 45),
                             kinds=[garden.ScatterKind("pine", 2.5, quality=1, scale=(0.5, 2))], density=0.5,
                             spacing=1000, rotation=(-360, 360), scale=(0.001, 1000), variants=64)
    scatter.area = garden.Polygon(np.array([[0, 0], [5, 0], [0, 5]]))
    season = garden.LeafSeason(False, [garden.SeasonColor(0, (1, 0, 0)), garden.SeasonColor(1)], (0, 0.1), (0.1, 1))
    shrub = garden.Species("shrub", "fig", description="ü", quality=64, levels=7,
                           parameters={"branches.tilt": 90, "branches.count": np.int64(2)}, season=season)
    planted = garden.Plant("shrub", garden=garden.Garden(species=[shrub]))
    g = garden.Garden("Ünïcode", seed=2**31 - 1, plants=[plant, planted], scatters=[scatter],
                      wind=garden.Wind(-360, 2, 5, 1), ground=garden.Ground(10000, 1000), lod=2, species=[shrub],
                      season="winter")
    assert g.season == 0.875 and shrub.parameters == {"branches.tilt": 90, "branches.count": 2}
    assert garden.loads(garden.dumps(g)) == g
