// The garden module for Python: garden documents as Python objects, and
// the tools' work (grow to meshes, export, snapshot, report) as functions,
// each a thin call into the libraries the tools are built from.
//
// Lists in a garden (plants, scatters, a scatter's kinds, species and
// season colours) are bound as opaque containers, and a species'
// parameters as a view of its map, so that `g.plants[0].seed = 3`,
// `g.plants.append(...)` and `g.species[0].parameters["branches.tilt"] =
// 45` change the garden itself rather than a copy. Work that grows plants releases the interpreter lock;
// the growing code keeps one GL capture and one desktop layer per process,
// so such calls are made one at a time.
#include <pybind11/numpy.h>
#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "garden/garden.h"
#include "garden/validate.h"
#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "document/garden_file.h"
#include "document/species_file.h"
#include "export/folders.h"
#include "export/gltf.h"
#include "export/report.h"
#include "export/scene.h"
#include "export/scene_files.h"
#include "export/snapshot.h"
#include "export/staged_files.h"
#include "export/wind.h"
#include "textures/image_write.h"

PYBIND11_MAKE_OPAQUE(std::vector<GardenPlant>)
PYBIND11_MAKE_OPAQUE(std::vector<GardenScatter>)
PYBIND11_MAKE_OPAQUE(std::vector<ScatterKind>)
PYBIND11_MAKE_OPAQUE(std::vector<Species>)
PYBIND11_MAKE_OPAQUE(std::vector<SeasonColor>)

namespace py = pybind11;

namespace {

// A failure with the tools' one-line message: GardenError in Python.
struct GardenFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(const std::string& error) {
  if (!error.empty()) throw GardenFailure(error);
}

// ---- Fields from Python ----
//
// Every field of every class is written through one setter, shared by its
// property and its class's constructor (SetField). The setter converts the
// Python value, naming the field as Python sees it ("Plant.quality"), then
// checks the object with the field changed by the validators the document
// readers use, and refuses the value when they find that field at fault. A
// value of the wrong type raises TypeError ("Plant.kind: expected a
// string, got int"); one the field cannot hold or the validators refuse,
// GardenError ("Plant.quality: -5 is below 1"). Faults elsewhere in the
// object, and what needs the garden (a plant's species, a scatter's kinds
// together), are Garden.validate()'s, grow's and save's to report.

// What a value of the wrong type is, for messages: by its type's name
// (str), or where a number was expected, a number as itself (3.5).
std::string Got(py::handle value, bool numeric = false) {
  if (numeric && (PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr()))) {
    return py::repr(value).cast<std::string>();
  }
  return py::type::handle_of(value).attr("__name__").cast<std::string>();
}

[[noreturn]] void WrongType(const std::string& field, const std::string& expected, py::handle value,
                            bool numeric = false) {
  throw py::type_error(field + ": expected " + expected + ", got " + Got(value, numeric));
}

// The name a bound class goes by in Python: "Plant".
template <class T>
std::string TypeName() {
  return py::type::of<T>().attr("__name__").template cast<std::string>();
}

std::string Element(const std::string& field, std::size_t index) { return field + "[" + std::to_string(index) + "]"; }

std::string Text(py::handle value, const std::string& field) {
  if (!PyUnicode_Check(value.ptr())) WrongType(field, "a string", value);
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
  if (utf8 == nullptr) {
    PyErr_Clear();
    throw GardenFailure(field + ": is not UTF-8");
  }
  return std::string(utf8, static_cast<std::size_t>(size));
}

// An int (or numpy's), not a bool, within int32.
std::int32_t Whole(py::handle value, const std::string& field) {
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) WrongType(field, "a whole number", value, true);
  const auto whole = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!whole) throw py::error_already_set();
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
  using Limits = std::numeric_limits<std::int32_t>;
  if (overflow != 0 || n < Limits::min() || n > Limits::max()) {
    throw GardenFailure(field + ": expected a whole number from " + std::to_string(Limits::min()) + " to " +
                        std::to_string(Limits::max()) + ", got " + py::repr(whole).cast<std::string>());
  }
  return static_cast<std::int32_t>(n);
}

// Whether a float field takes `value`: an int, a float or what Python
// turns into one (numpy's), not a bool or a string.
bool IsNumber(py::handle value) {
  PyObject* v = value.ptr();
  if (PyBool_Check(v) || PyUnicode_Check(v) || PyBytes_Check(v) || PyComplex_Check(v)) return false;
  const PyNumberMethods* number = Py_TYPE(v)->tp_as_number;
  return PyFloat_Check(v) || PyIndex_Check(v) || (number != nullptr && number->nb_float != nullptr);
}

// A number as the nearest float; one beyond a float's range is refused,
// and the validators say whether a non-finite one suits the field.
float Number(py::handle value, const std::string& field) {
  if (!IsNumber(value)) WrongType(field, "a number", value, true);
  const double d = PyFloat_AsDouble(value.ptr());
  bool overflow = false;
  if (d == -1.0 && PyErr_Occurred()) {
    overflow = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (!overflow) WrongType(field, "a number", value, true);
  }
  constexpr float kMax = std::numeric_limits<float>::max();
  if (overflow || (std::isfinite(d) && std::fabs(d) > kMax)) {
    throw GardenFailure(field + ": expected a number from " + FloatText(-kMax) + " to " + FloatText(kMax) + ", got " +
                        Got(value, true));
  }
  return static_cast<float>(d);
}

bool Truth(py::handle value, const std::string& field) {
  if (!PyBool_Check(value.ptr())) WrongType(field, "True or False", value);
  return value.ptr() == Py_True;
}

// N numbers from a tuple, a list or an array.
template <std::size_t N>
std::array<float, N> Numbers(py::handle value, const std::string& field) {
  const std::string expected = std::to_string(N) + " numbers";
  PyObject* v = value.ptr();
  if (PyUnicode_Check(v) || PyBytes_Check(v) || !PySequence_Check(v)) WrongType(field, expected, value);
  const auto items = py::reinterpret_borrow<py::sequence>(value);
  if (items.size() != N) {
    throw py::type_error(field + ": expected " + expected + ", got " + std::to_string(items.size()) + " values");
  }
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = Number(items[i], Element(field, i));
  return out;
}

// A polygon's corners: (x, z) pairs.
std::vector<std::array<float, 2>> Points(py::handle value, const std::string& field) {
  if (PyUnicode_Check(value.ptr()) || !py::isinstance<py::iterable>(value)) {
    WrongType(field, "a list of (x, z) points", value);
  }
  std::vector<std::array<float, 2>> out;
  for (py::handle point : value) out.push_back(Numbers<2>(point, Element(field, out.size())));
  return out;
}

template <class T>
T Object(py::handle value, const std::string& field) {
  if (!py::isinstance<T>(value)) WrongType(field, "a " + TypeName<T>(), value);
  return value.cast<T>();
}

// A list of objects from any iterable of them (a garden's list among them).
template <class T>
std::vector<T> Objects(py::handle value, const std::string& field) {
  if (PyUnicode_Check(value.ptr()) || !py::isinstance<py::iterable>(value)) {
    WrongType(field, "a list of " + TypeName<T>() + " objects", value);
  }
  std::vector<T> out;
  for (py::handle item : value) out.push_back(Object<T>(item, Element(field, out.size())));
  return out;
}

ScatterArea Area(py::handle value, const std::string& field) {
  if (py::isinstance<ScatterRectangle>(value)) return value.cast<ScatterRectangle>();
  if (py::isinstance<ScatterPolygon>(value)) return value.cast<ScatterPolygon>();
  WrongType(field, "a Rectangle or a Polygon", value);
}

// The time of year: None, a number, or a season's name.
std::optional<float> TimeOfYear(py::handle value, const std::string& field) {
  if (value.is_none()) return std::nullopt;
  if (PyUnicode_Check(value.ptr())) {
    const std::string name = Text(value, field);
    if (const std::optional<float> at = SeasonByName(name)) return at;
    throw GardenFailure(field + ": '" + name + "' is not a season (spring, summer, autumn, winter or 0..1)");
  }
  if (!IsNumber(value)) WrongType(field, "a number, a season's name or None", value, true);
  return Number(value, field);
}

// `convert` for a field that may be None: its value, or nothing.
template <class Convert>
auto OrNone(Convert convert) {
  return [convert](py::handle value, const std::string& field) {
    using Value = decltype(convert(value, field));
    if (value.is_none()) return std::optional<Value>();
    try {
      return std::optional<Value>(convert(value, field));
    } catch (const py::type_error& e) {
      // What the field itself expected: None would have done too.
      std::string message = e.what();
      if (message.rfind(field + ": expected ", 0) == 0) message.insert(message.find(", got "), " or None");
      throw py::type_error(message);
    }
  };
}

// The names of the species made or read in this process. A plant may name
// one its garden does not define yet (that it does is Garden.validate()'s
// check), but a name that is neither a kind nor any species' is refused
// at once.
std::set<std::string>& SpeciesNames() {
  static std::set<std::string> names;
  return names;
}

void Remember(const Garden& garden) {
  for (const Species* s : GardenSpecies(garden)) SpeciesNames().insert(s->name);
}

// ---- Each class checked alone ----
//
// Faults(object) are the validators' first faults in an object of a class
// standing alone, its paths as Python names them: one for each of its
// parts checked apart, where one part can be unsound while a field of
// another is set (a fault the validators report first would hide the
// field's). Probe(object) is what is checked of it when a field changes.
using FaultList = std::vector<std::string>;

// The kind a plant naming a species is checked as, alone: what its levels
// may be, and that the garden defines the species, are its garden's check.
const PlantKind& StandIn() { return PlantKinds().front(); }

bool NamesSpecies(const std::string& name) { return !FindPlantKind(name) && SpeciesNames().count(name) != 0; }

std::string Renamed(const std::string& fault, const std::string& from, const std::string& to) {
  return fault.rfind(from, 0) == 0 ? to + fault.substr(from.size()) : fault;
}

// A plant alone, or in `garden` (whose species it may name).
FaultList Faults(GardenPlant plant, const Garden* garden = nullptr) {
  if (garden) return {ValidatePlant(*garden, plant, "Plant")};
  if (NamesSpecies(plant.kind)) {
    plant.kind = StandIn().name;
    plant.levels = StandIn().levels;
  }
  return {ValidatePlant(Garden{}, plant, "Plant")};
}

// A sound scatter of one kind and no plants, to check a part of one in.
GardenScatter ScatterProbe() {
  GardenScatter probe;
  probe.kinds = {*NewScatterKind(StandIn().name)};
  probe.count = 0;
  return probe;
}

FaultList Faults(ScatterKind kind, const Garden* garden = nullptr) {
  if (!garden && NamesSpecies(kind.kind)) {
    kind.kind = StandIn().name;
    kind.levels = StandIn().levels;
  }
  GardenScatter probe = ScatterProbe();
  probe.kinds = {kind};
  const Garden alone;
  return {Renamed(ValidateScatter(garden ? *garden : alone, probe, "Scatter"), "Scatter.kinds[0]", "ScatterKind")};
}

// A scatter's kinds are each checked alone (ScatterKind) and together (at
// least one, each once, in the garden) by Garden.validate(); so is its
// having a count or a density when it has neither yet. A scatter going
// from one to the other holds both for a while: it is checked with each
// alone, then with both.
FaultList Faults(GardenScatter scatter) {
  scatter.kinds = ScatterProbe().kinds;
  if (!scatter.count && !scatter.density) scatter.count = 0;
  FaultList faults;
  if (scatter.count && scatter.density) {
    GardenScatter byCount = scatter, byDensity = scatter;
    byCount.density.reset();
    byDensity.count.reset();
    faults = {ValidateScatter(Garden{}, byCount, "Scatter"), ValidateScatter(Garden{}, byDensity, "Scatter")};
  }
  faults.push_back(ValidateScatter(Garden{}, scatter, "Scatter"));
  return faults;
}

FaultList AreaFaults(ScatterArea area, const std::string& as) {
  GardenScatter probe = ScatterProbe();
  probe.area = std::move(area);
  return {Renamed(ValidateScatter(Garden{}, probe, "Scatter"), "Scatter.area", as)};
}

FaultList Faults(const ScatterRectangle& rectangle) { return AreaFaults(rectangle, "Rectangle"); }
FaultList Faults(const ScatterPolygon& polygon) { return AreaFaults(polygon, "Polygon"); }

FaultList Faults(const GardenWind& wind) {
  return {Renamed(ValidateWind(wind, "Wind"), "Wind.gustFrequency", "Wind.gusts")};
}

FaultList Faults(const GardenGround& ground) {
  Garden probe;
  probe.ground = ground;
  return {Renamed(ValidateGarden(probe), "ground", "Ground")};
}

FaultList Faults(const SeasonColor& color) {
  LeafSeason probe;
  probe.colors = {color};
  return {Renamed(ValidateLeafSeason(probe, "LeafSeason"), "LeafSeason.colors[0]", "SeasonColor")};
}

// Its colours, changed in place, may be out of order: its spans are
// checked without them too.
FaultList Faults(const LeafSeason& season) {
  LeafSeason spans = season;
  spans.colors.clear();
  return {ValidateLeafSeason(season, "LeafSeason"), ValidateLeafSeason(spans, "LeafSeason")};
}

std::string ParameterField(const std::string& field, const std::string& path) {
  return field + "[\"" + path + "\"]";
}

// A species alone: checked against its base's tables when it derives from
// a kind. Deriving from another species, it is checked as if from a
// stand-in kind, without its levels and parameters: those need the kind
// its derivation ends in, which its garden says. Its parameters are
// checked apart from its other fields (levels left from another base
// would hide them), and so told from a field a parameter's path could
// look like.
FaultList Faults(Species species) {
  const PlantKind* kind = FindPlantKind(species.base);
  if (!kind) {
    kind = &StandIn();
    species.levels.reset();
    species.parameters.clear();
  }
  Species parameters;
  parameters.name = "parameters";
  parameters.parameters = std::exchange(species.parameters, {});
  // Its name's faults are the species' path's own; its images are
  // `images.` in documents.
  const std::string fields = Renamed(Renamed(ValidateSpecies(species, *kind, "Species"), "Species:", "Species.name:"),
                                     "Species.images.", "Species.");
  std::string fault = ValidateSpecies(parameters, *kind, "Species.parameters");
  for (const auto& [path, value] : parameters.parameters) {
    fault = Renamed(fault, "Species.parameters." + path + ":", ParameterField("Species.parameters", path) + ":");
  }
  return {fields, fault};
}

// A garden's own fields: its lists' elements are each checked alone, and
// the whole by Garden.validate().
Garden Probe(const Garden& garden) {
  Garden probe;
  probe.title = garden.title;
  probe.lod = garden.lod;
  probe.season = garden.season;
  probe.ground = garden.ground;
  probe.wind = garden.wind;
  return probe;
}

FaultList Faults(const Garden& probe) {
  const std::string fault = ValidateGarden(probe);
  return {fault.empty() ? fault : "Garden." + fault};
}

template <class T>
T Probe(const T& object) {
  return object;
}

// Raises GardenError with the first of `faults` about `field`
// ("Plant.quality", or "Plant" for the whole object). A fault elsewhere is
// not the field's.
void Refuse(const FaultList& faults, const std::string& field) {
  for (const std::string& fault : faults) {
    if (fault.rfind(field, 0) != 0) continue;
    const char next = fault.size() > field.size() ? fault[field.size()] : ':';
    if (next == ':' || next == '.' || next == '[') throw GardenFailure(fault);
  }
}

// ---- Setters ----

template <class T>
using Setter = std::function<void(T&, py::handle)>;

// Each class's setters by field name, for its constructor.
template <class T>
std::map<std::string, Setter<T>>& Setters() {
  static std::map<std::string, Setter<T>> setters;
  return setters;
}

// Writes a constructor's argument as the field's setter does.
template <class T>
void SetField(T& object, const std::string& name, py::handle value) {
  Setters<T>().at(name)(object, value);
}

// An object a constructor made: a fault anywhere in it is refused, those
// between its fields among them (a rectangle's corners, a season's spans).
template <class T>
T Sound(T object) {
  Refuse(Faults(Probe(object)), TypeName<T>());
  return object;
}

// A field with nothing to check alone (a seed; a garden's lists, whose
// elements are checked as they are made).
template <class T, class D, class Convert>
auto Typed(D T::*member, Convert convert) {
  return [member, convert](T& object, py::handle value, const std::string& field) {
    object.*member = convert(value, field);
  };
}

// A field changed only when the object with it changed has no fault in it.
template <class T, class D, class Convert>
auto Checked(D T::*member, Convert convert) {
  return [member, convert](T& object, py::handle value, const std::string& field) {
    D converted = convert(value, field);
    T probe = Probe(object);
    probe.*member = converted;
    Refuse(Faults(probe), field);
    object.*member = std::move(converted);
  };
}

// Binds field `name`, read with `get` and written through `set(object,
// value, "Class.name")`.
template <class T, class Get, class Set>
void Property(py::class_<T>& cls, const char* name, Get get, Set set, const char* doc) {
  const std::string field = TypeName<T>() + "." + name;
  Setter<T> setter = [set, field](T& object, py::handle value) { set(object, value, field); };
  Setters<T>()[name] = setter;
  cls.def_property(name, get, [setter](T& object, const py::object& value) { setter(object, value); }, doc);
}

// A member read as it is: a garden's lists and its ground are the very
// ones, changed in place.
template <class T, class D>
auto Member(D T::*member) {
  return [member](const T& object) -> const D& { return object.*member; };
}

// A member written as converted, when the object with it changed has no
// fault in it.
template <class T, class D, class Convert>
void Field(py::class_<T>& cls, const char* name, D T::*member, Convert convert, const char* doc = "") {
  Property(cls, name, Member(member), Checked(member, convert), doc);
}

// A member written as converted, with nothing to check.
template <class T, class D, class Convert>
void TypedField(py::class_<T>& cls, const char* name, D T::*member, Convert convert, const char* doc = "") {
  Property(cls, name, Member(member), Typed(member, convert), doc);
}

// A scatter's count or density checked alone: that it has the other too is
// Garden.validate()'s (and a constructor's).
template <class D, class Other, class Convert>
auto CountOrDensity(D GardenScatter::*member, Other GardenScatter::*other, Convert convert) {
  return [member, other, convert](GardenScatter& scatter, py::handle value, const std::string& field) {
    const D converted = convert(value, field);
    GardenScatter probe = scatter;
    probe.*member = converted;
    if (converted) probe.*other = std::nullopt;
    Refuse(Faults(probe), field);
    scatter.*member = converted;
  };
}

// A species' shape parameters as Python reads and changes them in place
// (species.parameters["branches.tilt"] = 45): a view of the species' map
// whose writes are checked as the species' setters check theirs. One made
// in Python (ParameterMap({...})) holds a species of its own, of no kind,
// whose values are only converted.
struct ParameterMap {
  std::shared_ptr<Species> own;
  Species* species = nullptr;
  SpeciesParameters& map() const { return species->parameters; }
  // How messages name it.
  std::string field() const { return own ? "ParameterMap" : "Species.parameters"; }
};

py::dict AsDict(const ParameterMap& map) {
  py::dict out;
  for (const auto& [path, value] : map.map()) out[py::str(path)] = value;
  return out;
}

SpeciesParameters Parameters(py::handle value, const std::string& field) {
  if (py::isinstance<ParameterMap>(value)) return value.cast<const ParameterMap&>().map();
  if (!py::isinstance(value, py::module_::import("collections.abc").attr("Mapping"))) {
    WrongType(field, "a dict of parameter paths to numbers", value);
  }
  SpeciesParameters out;
  for (py::handle item : value.attr("items")()) {
    const auto pair = py::reinterpret_borrow<py::tuple>(item);
    if (!PyUnicode_Check(pair[0].ptr())) WrongType(field, "parameter paths as strings", pair[0]);
    const std::string path = Text(pair[0], field);
    out[path] = Number(pair[1], ParameterField(field, path));
  }
  return out;
}

// Replaces method `name` of a bound class by one that hands its positional
// arguments to `check` first, then calls the method with those `check`
// gives back.
template <class Class, class Check>
void Wrap(Class& cls, const char* name, Check check) {
  const py::object method = cls.attr(name);
  const std::string doc = py::str(method.attr("__doc__"));
  cls.attr(name) = py::cpp_function(
      [method, check](const py::object& self, const py::args& args, const py::kwargs& kwargs) {
        return method(self, *check(self, args), **kwargs);
      },
      py::name(name), py::is_method(cls), py::doc(doc.c_str()));
}

// A garden's list as Python indexes and fills it. An index beyond it
// raises IndexError naming the index and the length ("plants[20]: the
// garden has 10 plants"), an element of another type TypeError naming
// where it was going ("plants[10]: expected a Plant, got str"); the rest
// (slices among it) is pybind11's.
template <class List>
void NameIndexes(List& list, const std::string& field, const std::string& owner, const std::string& one,
                 const std::string& many) {
  using Vector = typename List::type;
  using T = typename Vector::value_type;
  const auto size = [](py::handle self) { return static_cast<py::ssize_t>(self.cast<const Vector&>().size()); };
  // The element `index` names, or IndexError; `end`: the place after the
  // last is one too (insert).
  const auto at = [=](py::handle self, py::handle index, bool end) {
    const py::ssize_t n = size(self);
    const py::ssize_t i = PyNumber_AsSsize_t(index.ptr(), nullptr);
    if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (i < -n || i > (end ? n : n - 1)) {
      throw py::index_error(field + "[" + py::str(index).cast<std::string>() + "]: the " + owner + " has " +
                            std::to_string(n) + " " + (n == 1 ? one : many));
    }
    return i < 0 ? i + n : i;
  };
  const auto element = [=](py::handle value, py::ssize_t index) {
    if (!py::isinstance<T>(value)) {
      WrongType(field + "[" + std::to_string(index) + "]", "a " + TypeName<T>(), value);
    }
  };
  const auto isIndex = [](py::handle index) { return PyIndex_Check(index.ptr()) != 0; };
  const auto read = [=](const py::object& self, const py::args& args) {
    if (args.size() == 1 && isIndex(args[0])) at(self, args[0], false);
    return py::tuple(args);
  };
  Wrap(list, "__getitem__", read);
  Wrap(list, "__delitem__", read);
  Wrap(list, "__setitem__", [=](const py::object& self, const py::args& args) {
    if (args.size() == 2 && isIndex(args[0])) element(args[1], at(self, args[0], false));
    return py::tuple(args);
  });
  Wrap(list, "pop", [=](const py::object& self, const py::args& args) {
    at(self, args.size() == 1 ? py::object(args[0]) : py::int_(-1), false);
    return py::tuple(args);
  });
  Wrap(list, "append", [=](const py::object& self, const py::args& args) {
    if (args.size() == 1) element(args[0], size(self));
    return py::tuple(args);
  });
  Wrap(list, "insert", [=](const py::object& self, const py::args& args) {
    if (args.size() == 2) element(args[1], at(self, args[0], true));
    return py::tuple(args);
  });
  Wrap(list, "extend", [=](const py::object& self, const py::args& args) {
    if (args.size() != 1 || py::isinstance<Vector>(args[0])) return py::tuple(args);
    const py::list items(args[0]);
    for (std::size_t i = 0; i < items.size(); ++i) element(items[i], size(self) + static_cast<py::ssize_t>(i));
    return py::make_tuple(items);
  });
}

// One piece of growing work at a time in this process.
std::mutex& WorkLock() {
  static std::mutex lock;
  return lock;
}

// Runs `work` without the interpreter lock and with the work lock held.
template <class Work>
auto Unlocked(Work work) {
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> hold(WorkLock());
  return work();
}

// The folder the module's shared object lies in.
std::filesystem::path ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  return std::filesystem::canonical(info.dli_fname, ec).parent_path();
}

// The garden's texture files: $GARDEN_TEXTURES; or beside an installed
// module (PREFIX/lib/python3*/dist-packages -> PREFIX/share/garden); or the
// build's run folder beside a built one (build/python -> build/run); or the
// tools' own default.
std::string TextureFolder() {
  if (const char* env = std::getenv("GARDEN_TEXTURES"); env != nullptr && *env != '\0') return env;
  const std::filesystem::path here = ModuleFolder();
  std::error_code ec;
  for (const std::filesystem::path& dir :
       {here.parent_path().parent_path().parent_path() / "share" / "garden", here.parent_path() / "run"}) {
    if (!here.empty() && std::filesystem::exists(dir / "gras.bmp", ec)) return dir.string();
  }
  return DefaultTextureDir();
}

// The shipped species library (its .species files): $GARDEN_SPECIES; or
// beside an installed module (PREFIX/lib/python3*/dist-packages ->
// PREFIX/share/garden/species); or, for the module where the build made
// it, the source's species/ folder; else none ("").
std::string SpeciesFolder() {
  if (const char* env = std::getenv("GARDEN_SPECIES"); env != nullptr && *env != '\0') return env;
  const std::filesystem::path here = ModuleFolder();
  if (here.empty()) return {};
  std::error_code ec;
  const std::filesystem::path installed =
      here.parent_path().parent_path().parent_path() / "share" / "garden" / "species";
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
  if (std::filesystem::equivalent(here, GARDEN_BUILT_IN, ec) &&
      std::filesystem::is_directory(GARDEN_SOURCE_SPECIES, ec)) {
    return GARDEN_SOURCE_SPECIES;
  }
  return {};
}

std::string TexturesOr(const std::optional<std::string>& textures) {
  const std::string dir = textures ? *textures : TextureFolder();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw GardenFailure("texture folder '" + dir + "' not found");
  return dir;
}

// What a plant named `name` grows with: a kind, or a species of `garden`
// when one is given (whose species are checked first, so that one at fault
// is named rather than not found). `field` names the argument that named
// it, if one did.
ResolvedSpecies Resolved(const std::string& name, const Garden* garden, const std::string& field = "") {
  const std::string at = field.empty() ? "" : field + ": ";
  if (garden) {
    Check(ValidateGardenSpecies(*garden));
    std::optional<ResolvedSpecies> r = ResolveSpecies(*garden, name);
    if (!r) {
      throw GardenFailure(at + "'" + name + "' is not a plant kind (one of " + PlantKindNames() +
                          ") nor a species of the garden");
    }
    return *r;
  }
  std::optional<ResolvedSpecies> r = ResolveSpecies(Garden{}, name);
  if (!r) {
    throw GardenFailure(at + "unknown plant kind '" + name + "' (one of " + PlantKindNames() +
                        "; a species' plants are made with garden=)");
  }
  return *r;
}

// A plant of `kind` (a kind, or a species of `garden`) with its defaults,
// then the other arguments as its setters write them (None: the default);
// with a garden, checked in it.
GardenPlant MakePlant(const py::object& kind, const py::object& position, const py::object& name,
                      const py::object& rotation, const py::object& scale, const py::object& quality,
                      const py::object& levels, const py::object& seed, const Garden* garden) {
  GardenPlant named;
  named.kind = Text(kind, "Plant.kind");
  // A name refused as the setter refuses it; a species', without its
  // garden, for want of its defaults.
  Refuse(Faults(named, garden), "Plant.kind");
  Resolved(named.kind, garden, "Plant.kind");
  GardenPlant plant = *(garden ? NewPlant(*garden, named.kind) : NewPlant(named.kind));
  SetField(plant, "position", position);
  SetField(plant, "name", name);
  SetField(plant, "rotation", rotation);
  SetField(plant, "scale", scale);
  if (!quality.is_none()) SetField(plant, "quality", quality);
  if (!levels.is_none()) SetField(plant, "levels", levels);
  SetField(plant, "seed", seed);
  Refuse(Faults(plant, garden), "Plant");
  return plant;
}

// A vector's elements as the rows of a numpy array that owns them (the
// vector is moved into the array's keeper, not copied).
template <class T, std::size_t N>
py::array_t<T> Rows(std::vector<std::array<T, N>>&& rows) {
  auto keep = std::make_unique<std::vector<std::array<T, N>>>(std::move(rows));
  const std::array<py::ssize_t, 2> shape{static_cast<py::ssize_t>(keep->size()), static_cast<py::ssize_t>(N)};
  const T* data = keep->empty() ? nullptr : keep->front().data();
  py::capsule owner(keep.get(), [](void* p) { delete static_cast<std::vector<std::array<T, N>>*>(p); });
  keep.release();
  return py::array_t<T>(shape, data, owner);
}

py::array_t<std::uint32_t> Triangles(std::vector<std::uint32_t>&& indices) {
  auto keep = std::make_unique<std::vector<std::uint32_t>>(std::move(indices));
  const std::array<py::ssize_t, 2> shape{static_cast<py::ssize_t>(keep->size() / 3), 3};
  const std::uint32_t* data = keep->empty() ? nullptr : keep->data();
  py::capsule owner(keep.get(), [](void* p) { delete static_cast<std::vector<std::uint32_t>*>(p); });
  keep.release();
  return py::array_t<std::uint32_t>(shape, data, owner);
}

py::array_t<std::uint8_t> Pixels(RgbaImage&& image) {
  auto keep = std::make_unique<std::vector<std::uint8_t>>(std::move(image.rgba));
  const std::array<py::ssize_t, 3> shape{image.height, image.width, 4};
  py::capsule owner(keep.get(), [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); });
  const std::uint8_t* data = keep->empty() ? nullptr : keep->data();
  keep.release();
  return py::array_t<std::uint8_t>(shape, data, owner);
}

// What grow() hands back: plain records of numpy arrays.
struct PyMaterial {
  py::object texture, alphaCutoff;
  bool twoSided = false;
};
struct PyPart {
  PyMaterial material;
  std::uint64_t dropped = 0;
  py::object positions, normals, texcoords, indices, windPivots, windWeights;
};
struct PyPlantMeshes {
  std::string name, kind;
  std::array<float, 3> translation{};
  float rotation = 0, scale = 1;
  py::object matrix, levels, sameAs;
};
struct PyTexture {
  std::string label;
  py::object image;
  bool hasAlpha = false;
};
struct PyScene {
  Garden garden;
  std::int32_t level = 0;
  py::list plants, textures;
};

// The plant's frame in the garden: translation, then the turn about +y,
// then the scale, as column vectors.
py::array_t<float> PlacementMatrix(const PlantMesh& plant) {
  py::array_t<float> m({4, 4});
  auto a = m.mutable_unchecked<2>();
  const double turn = plant.rotation * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
  const float k = plant.scale;
  const float rows[4][4] = {{c * k, 0, s * k, plant.translation[0]},
                            {0, k, 0, plant.translation[1]},
                            {-s * k, 0, c * k, plant.translation[2]},
                            {0, 0, 0, 1}};
  for (py::ssize_t r = 0; r < 4; ++r) {
    for (py::ssize_t col = 0; col < 4; ++col) a(r, col) = rows[r][col];
  }
  return m;
}

py::list PartsOf(std::vector<MeshPart>&& parts, const GardenScene& scene) {
  py::list out;
  for (MeshPart& part : parts) {
    PyPart p;
    p.material.texture = py::none();
    for (const SceneTexture& t : scene.textures) {
      if (t.name == part.material.texture && part.material.texture != 0) p.material.texture = py::str(t.label);
    }
    p.material.alphaCutoff = part.material.alphaTest ? py::object(py::float_(part.material.alphaCutoff)) : py::none();
    p.material.twoSided = part.material.twoSide;
    p.dropped = part.dropped;
    p.positions = Rows(std::move(part.positions));
    p.normals = Rows(std::move(part.normals));
    p.texcoords = Rows(std::move(part.texcoords));
    p.indices = Triangles(std::move(part.indices));
    const bool windy = !part.windPivots.empty();
    p.windPivots = windy ? py::object(Rows(std::move(part.windPivots))) : py::none();
    p.windWeights = windy ? py::object(Rows(std::move(part.windWeights))) : py::none();
    out.append(py::cast(std::move(p)));
  }
  return out;
}

// `grown`: the garden with its scatters expanded; `only`: the plant of it
// the scene holds alone, if one.
PyScene ToPython(GardenScene&& scene, Garden&& grown, std::optional<std::size_t> only) {
  PyScene out;
  const std::size_t levelCount = scene.LevelCount();
  out.level = scene.level;
  std::vector<py::object> levelsOf(scene.plants.size());
  for (std::size_t i = 0; i < scene.plants.size(); ++i) {
    PlantMesh& plant = scene.plants[i];
    PyPlantMeshes p;
    p.name = plant.name;
    const std::size_t index = only ? *only : i;
    if (index < grown.plants.size()) p.kind = grown.plants[index].kind;
    p.translation = plant.translation;
    p.rotation = plant.rotation;
    p.scale = plant.scale;
    p.matrix = PlacementMatrix(plant);
    if (plant.sameAs != kOwnMeshes) {
      // The very Part objects of the plant it shares them with.
      p.levels = levelsOf[plant.sameAs];
      p.sameAs = py::int_(plant.sameAs);
    } else {
      py::list levels;
      levels.append(PartsOf(std::move(plant.parts), scene));
      for (std::vector<MeshPart>& lower : plant.lower) levels.append(PartsOf(std::move(lower), scene));
      // A mesh without lighter levels (the ground) is the same at each.
      while (levels.size() < levelCount) levels.append(levels[0]);
      p.levels = levels;
      p.sameAs = py::none();
    }
    levelsOf[i] = p.levels;
    out.plants.append(py::cast(std::move(p)));
  }
  for (SceneTexture& t : scene.textures) {
    out.textures.append(py::cast(PyTexture{t.label, Pixels(std::move(t.image)), t.hasAlpha}));
  }
  out.garden = std::move(grown);
  return out;
}

// The garden, sound and with every image its species name readable: what
// growing it needs.
Garden Validated(const Garden& garden) {
  Check(ValidateGarden(garden));
  Check(CheckGardenImages(garden));
  return garden;
}

PyScene Grow(const Garden& garden, std::int32_t lod, const std::optional<std::string>& plant, bool allLevels,
             std::optional<bool> windData, const std::optional<std::string>& textures) {
  const bool wind = windData.value_or(garden.wind.has_value());
  SceneRequest request;
  request.garden = garden;
  request.garden.lod = lod;
  request.plant = plant.value_or("");
  request.allLevels = allLevels;
  request.wind = wind;
  if (wind && !request.garden.wind) request.garden.wind = GardenWind{};
  request.textureDir = TexturesOr(textures);
  Check(CheckSceneRequest(request));
  Check(CheckGardenImages(request.garden));
  GardenScene scene;
  Garden grown;
  std::optional<std::size_t> only;
  Check(Unlocked([&] {
    if (std::string e = BuildGardenScene(request, scene); !e.empty()) return e;
    grown = ExpandScatters(request.garden).garden;
    if (!request.plant.empty()) only = FindGrownPlant(request.garden, request.plant);
    return std::string();
  }));
  return ToPython(std::move(scene), std::move(grown), only);
}

// The folder a document at `path` lies in, as the readers give it.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Writes `text` to `path` whole or not at all.
void WriteWhole(const std::string& path, const std::string& text) {
  StagedFiles file;
  std::string error = file.Add(path, text);
  if (error.empty()) error = file.Commit();
  Check(error);
}

// Its includes' and its species' image paths are written from the file's
// folder, so that they name the same files there.
void Save(const Garden& garden, const std::string& path) {
  Check(ValidateGarden(garden));
  WriteWhole(path, GardenToJson(RebaseGarden(garden, FolderOf(path))));
}

bool IsGardenPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".garden";
}

void Export(const Garden& garden, const std::string& path, bool lods, bool compress, bool mipmaps, bool instancing,
            bool wind, float windLoop, const std::optional<std::string>& plant,
            const std::optional<std::string>& textures) {
  SceneRequest request;
  request.garden = Validated(garden);
  if (IsGardenPath(path)) {
    if (lods || compress || wind) throw GardenFailure("a .garden file is the document: lods, compress and wind write models");
    Save(garden, path);
    return;
  }
  if (windLoop != 0) {
    if (!wind) throw GardenFailure("wind_loop needs wind=True");
    if (!(windLoop >= kMinWindLoopSeconds && windLoop <= kMaxWindLoopSeconds)) {
      throw GardenFailure("wind_loop: " + FloatText(windLoop) + " is outside " + FloatText(kMinWindLoopSeconds) +
                          ".." + FloatText(kMaxWindLoopSeconds) + " seconds");
    }
  }
  Check(CheckSceneExtension(path, true));
  if (wind) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".obj") throw GardenFailure("wind data is written to glTF (.glb, .gltf) or a page (.html)");
    if (windLoop != 0 && ext != ".glb" && ext != ".gltf") throw GardenFailure("wind_loop writes glTF (.glb, .gltf)");
    if (!request.garden.wind) request.garden.wind = GardenWind{};
  }
  request.plant = plant.value_or("");
  request.allLevels = lods;
  request.wind = wind;
  request.textureDir = TexturesOr(textures);
  Check(CheckSceneRequest(request));
  SceneFileOptions options;
  options.compress = compress;
  options.mipmaps = mipmaps;
  options.instancing = instancing;
  options.windLoop = windLoop;
  if (compress) Check(CheckCompressed(path));
  Check(CheckSceneOutput(path));
  options.pageTitle = ScenePageTitle(request);
  Check(Unlocked([&] {
    GardenScene scene;
    if (std::string e = BuildGardenScene(request, scene); !e.empty()) return e;
    return WriteSceneFiles(scene, path, options);
  }));
}

// The GL context current on this thread when a snapshot starts, made
// current again when it ends: the snapshot draws in an offscreen context
// of its own, and a host that draws with GL (Blender) goes on in its
// context afterwards. EGL's and GLX's, whichever the process has loaded.
class KeepCurrentContext {
 public:
  KeepCurrentContext() {
    if (auto context = Find<void* (*)()>("eglGetCurrentContext"); context && (eglContext_ = context())) {
      eglDisplay_ = Find<void* (*)()>("eglGetCurrentDisplay")();
      const auto surface = Find<void* (*)(int)>("eglGetCurrentSurface");
      eglDraw_ = surface(kEglDraw);
      eglRead_ = surface(kEglRead);
    }
    if (auto context = Find<void* (*)()>("glXGetCurrentContext"); context && (glxContext_ = context())) {
      glxDisplay_ = Find<void* (*)()>("glXGetCurrentDisplay")();
      glxDraw_ = Find<unsigned long (*)()>("glXGetCurrentDrawable")();
      glxRead_ = Find<unsigned long (*)()>("glXGetCurrentReadDrawable")();
    }
  }
  ~KeepCurrentContext() {
    if (eglContext_) {
      Find<unsigned (*)(void*, void*, void*, void*)>("eglMakeCurrent")(eglDisplay_, eglDraw_, eglRead_, eglContext_);
    }
    if (glxContext_) {
      Find<int (*)(void*, unsigned long, unsigned long, void*)>("glXMakeContextCurrent")(glxDisplay_, glxDraw_,
                                                                                        glxRead_, glxContext_);
    }
  }
  KeepCurrentContext(const KeepCurrentContext&) = delete;
  KeepCurrentContext& operator=(const KeepCurrentContext&) = delete;

 private:
  static constexpr int kEglDraw = 0x3059, kEglRead = 0x305A;
  template <class F>
  static F Find(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  void *eglContext_ = nullptr, *eglDisplay_ = nullptr, *eglDraw_ = nullptr, *eglRead_ = nullptr;
  void *glxContext_ = nullptr, *glxDisplay_ = nullptr;
  unsigned long glxDraw_ = 0, glxRead_ = 0;
};

py::array_t<std::uint8_t> Snapshot(const Garden& garden, const std::optional<std::string>& path, std::int32_t width,
                                   std::int32_t height, float xrot, float yrot, float depth,
                                   const std::optional<std::string>& plant, const std::optional<std::string>& textures) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    throw GardenFailure("snapshot size " + std::to_string(width) + "x" + std::to_string(height) +
                        " is outside 1..8192 pixels");
  }
  SnapshotRequest request;
  request.garden = Validated(garden);
  request.width = width;
  request.height = height;
  request.xrot = xrot;
  request.yrot = yrot;
  request.depth = depth;
  request.plant = plant.value_or("");
  request.textureDir = TexturesOr(textures);
  RgbaImage image;
  Check(Unlocked([&] {
    const KeepCurrentContext keep;
    if (path) {
      // An unwritable path is found before anything is drawn.
      StagedFiles probe;
      if (std::string e = probe.Add(*path, std::vector<std::uint8_t>{}); !e.empty()) return e;
    }
    if (std::string e = RenderSnapshot(request, image); !e.empty()) return e;
    if (!path) return std::string();
    StagedFiles png;
    std::string e = png.Add(*path, EncodePNG(image));
    return e.empty() ? png.Commit() : e;
  }));
  return Pixels(std::move(image));
}

py::array_t<float> Matrix(const std::array<float, 16>& columnMajor) {
  py::array_t<float> m({4, 4});
  auto a = m.mutable_unchecked<2>();
  for (py::ssize_t r = 0; r < 4; ++r) {
    for (py::ssize_t c = 0; c < 4; ++c) a(r, c) = columnMajor[static_cast<std::size_t>(c * 4 + r)];
  }
  return m;
}

py::dict Camera(std::int32_t width, std::int32_t height, float xrot, float yrot, float depth) {
  if (width < 1 || height < 1) throw GardenFailure("camera size must be at least 1x1 pixels");
  SnapshotRequest request;
  request.width = width;
  request.height = height;
  request.xrot = xrot;
  request.yrot = yrot;
  request.depth = depth;
  const SnapshotCamera camera = Unlocked([&] { return SnapshotCameraOf(request); });
  py::dict out;
  out["view"] = Matrix(camera.view);
  out["projection"] = Matrix(camera.projection);
  out["fov_y"] = camera.fovY;
  out["near"] = camera.nearPlane;
  out["far"] = camera.farPlane;
  return out;
}

py::object Report(const Garden& garden) {
  const Garden checked = Validated(garden);
  const std::string json = Unlocked([&] { return GardenReport(checked); });
  return py::module_::import("json").attr("loads")(json);
}

Garden Load(const std::string& path) {
  Garden garden;
  Check(LoadGardenFile(path, garden));
  Remember(garden);
  return garden;
}

Garden Loads(const std::string& text) {
  Garden garden;
  Check(ParseGarden(text, garden));
  Remember(garden);
  return garden;
}

// The shape parameters of a kind or of a garden's species: the table of its
// kind, with the values its plants grow with.
py::list SpeciesParametersOf(const std::string& name, const Garden* garden) {
  const ResolvedSpecies r = Resolved(name, garden);
  py::list rows;
  for (const ShapeParameter& p : r.kind->shape()) {
    py::dict row;
    row["path"] = ParameterPath(p);
    row["group"] = p.group;
    row["name"] = p.name;
    row["doc"] = p.doc;
    row["low"] = p.low;
    row["high"] = p.high;
    row["default"] = p.standard;
    row["whole"] = p.whole;
    row["value"] = r.shape.*p.field;
    rows.append(row);
  }
  return rows;
}

// A species of `garden` flattened: deriving from its kind, with what its
// whole derivation sets away from the kind's own, and its images' paths
// resolved. It grows as the species does. (A kind's name gives a species
// of that name that sets nothing.)
Species Flattened(const Garden& garden, const std::string& name) {
  const ResolvedSpecies r = Resolved(name, &garden);
  const PlantKind& kind = *r.kind;
  Species s;
  s.name = name;
  s.base = kind.name;
  for (const ShapeParameter& p : kind.shape()) {
    if (r.shape.*p.field != p.standard) s.parameters[ParameterPath(p)] = r.shape.*p.field;
  }
  if (r.description != kind.description) s.description = r.description;
  if (r.quality != kind.quality) s.quality = r.quality;
  if (r.levels != kind.levels) s.levels = r.levels;
  s.bark = r.bark;
  s.leaves = r.leaves;
  if (r.season != kind.season) s.season = r.season;
  return s;
}

py::list LoadSpecies(const std::string& path) {
  std::vector<Species> species;
  Check(LoadSpeciesFile(path, species));
  py::list out;
  for (Species& s : species) {
    SpeciesNames().insert(s.name);
    out.append(py::cast(std::move(s)));
  }
  return out;
}

// Checked as a .species file is when read (each species' derivation ends
// in a kind among them); image paths written from the file's folder.
void SaveSpecies(const std::vector<Species>& species, const std::string& path) {
  Garden g;
  g.species = species;
  Check(ValidateGardenSpecies(g));
  WriteWhole(path, SpeciesFileText(RebaseGarden(g, FolderOf(path)).species));
}

template <class T>
std::string Repr(const char* type, const T& value) {
  return std::string("<garden.") + type + " " + value + ">";
}

}  // namespace

PYBIND11_MODULE(garden, m) {
  m.doc() =
      "Procedural gardens: load, change and save .garden documents; grow them to meshes as numpy arrays; export\n"
      "them as glTF, OBJ or a web page; draw snapshots; report what they draw. No window or display is needed.\n"
      "\n"
      "    g = garden.load('gardens/demo.garden')\n"
      "    scene = garden.grow(g, lod=0)\n"
      "    garden.export(g, 'out.glb')\n"
      "    garden.snapshot(g, 'out.png')\n"
      "    garden.report(g)['frame']['triangles']\n"
      "\n"
      "Calls that grow plants release the interpreter lock but run one at a time in a process; use processes for\n"
      "batch work. Errors raise GardenError with the tools' one-line messages; a value of the wrong type for a\n"
      "field raises TypeError naming the field.";
  m.attr("__version__") = GARDEN_VERSION;
  py::register_exception<GardenFailure>(m, "GardenError", PyExc_ValueError);

  // Each field is written through its setter (Field), which converts the
  // value and checks it; a constructor writes its arguments through the same
  // setters (SetField) and then checks the whole object (Sound).
  py::class_<GardenGround> ground(m, "Ground", "The textured square the plants stand on, centred on the origin.");
  ground
      .def(py::init([](const py::object& size, const py::object& repeat) {
             GardenGround g;
             SetField(g, "size", size);
             SetField(g, "repeat", repeat);
             return Sound(g);
           }),
           py::arg("size") = 14, py::arg("repeat") = 5)
      .def(py::self == py::self)
      .def("__repr__", [](const GardenGround& g) {
        return Repr("Ground", "size=" + FloatText(g.size) + " repeat=" + FloatText(g.repeat));
      });
  Field(ground, "size", &GardenGround::size, Number, "edge length; 0: no ground");
  Field(ground, "repeat", &GardenGround::repeat, Number, "times the grass texture repeats along an edge");

  // A garden is declared first: a plant and a kind of a scatter's mix of a
  // species take the garden that defines it.
  py::class_<Garden> gardenClass(m, "Garden",
                                 "A garden document: its plants, scatters, species, ground, wind and seed.");

  py::class_<GardenPlant> plant(m, "Plant", "One plant: its kind, place and the generator's arguments.");
  plant
      .def(py::init(&MakePlant), py::arg("kind"), py::arg("position") = py::make_tuple(0, 0, 0), py::kw_only(),
           py::arg("name") = "", py::arg("rotation") = 0.0f, py::arg("scale") = 1.0f,
           py::arg("quality") = py::none(), py::arg("levels") = py::none(), py::arg("seed") = py::none(),
           py::arg("garden") = nullptr,
           "A plant of `kind` (see kinds(), or a species of `garden`) with its default quality and levels unless\n"
           "given.")
      .def(py::self == py::self)
      .def("__repr__", [](const GardenPlant& p) {
        return Repr("Plant", p.kind + (p.name.empty() ? "" : " '" + p.name + "'") + " at (" +
                                 FloatText(p.position[0]) + ", " + FloatText(p.position[1]) + ", " +
                                 FloatText(p.position[2]) + ")" +
                                 (p.seed ? " seed=" + std::to_string(*p.seed) : ""));
      });
  Field(plant, "kind", &GardenPlant::kind, Text,
        "a kind, or a species of the garden: refused at once unless a kind or the name of a species made or read\n"
        "in this process; that its garden defines the species is Garden.validate()'s check (and grow's, save's)");
  Field(plant, "name", &GardenPlant::name, Text, "shown in reports and exports; empty: '<kind> <index>'");
  Field(plant, "position", &GardenPlant::position, Numbers<3>,
        "where its foot stands (x, y, z), y up; assign a whole tuple");
  Field(plant, "rotation", &GardenPlant::rotation, Number, "degrees about the vertical axis");
  Field(plant, "scale", &GardenPlant::scale, Number);
  Field(plant, "quality", &GardenPlant::quality, Whole, "the generator's quality argument");
  Field(plant, "levels", &GardenPlant::levels, Whole,
        "recursion levels; -1 for a kind without (a species' plant's are checked in its garden)");
  TypedField(plant, "seed", &GardenPlant::seed, OrNone(Whole),
             "its own random seed, or None: it draws from the garden's sequence");

  py::class_<ScatterRectangle> rectangle(m, "Rectangle", "A scatter's area: its middle (x, z), its size and its turn.");
  rectangle
      .def(py::init([](const py::object& center, const py::object& size, const py::object& rotation) {
             ScatterRectangle r;
             SetField(r, "center", center);
             SetField(r, "size", size);
             SetField(r, "rotation", rotation);
             return Sound(r);
           }),
           py::arg("center") = py::make_tuple(0, 0), py::arg("size") = py::make_tuple(10, 10),
           py::arg("rotation") = 0.0f)
      .def(py::self == py::self);
  Field(rectangle, "center", &ScatterRectangle::center, Numbers<2>);
  Field(rectangle, "size", &ScatterRectangle::size, Numbers<2>);
  Field(rectangle, "rotation", &ScatterRectangle::rotation, Number);

  py::class_<ScatterPolygon> polygon(m, "Polygon",
                                     "A scatter's area: corners (x, z) in order, at least 3, edges not crossing.");
  polygon
      .def(py::init([](const py::object& points) {
             ScatterPolygon p;
             SetField(p, "points", points);
             return Sound(std::move(p));
           }),
           py::arg("points"))
      .def(py::self == py::self);
  Field(polygon, "points", &ScatterPolygon::points, Points);

  // Plain Python lists are taken wherever a garden's list is: in
  // constructors and in assignments (g.plants = [...]).
  auto scatterKinds = py::bind_vector<std::vector<ScatterKind>>(m, "ScatterKindList");
  NameIndexes(scatterKinds, "kinds", "scatter", "kind", "kinds");
  py::class_<ScatterKind> scatterKind(m, "ScatterKind", "One kind of a scatter's mix, its share and arguments.");
  scatterKind
      .def(py::init([](const py::object& kind, const py::object& weight, const py::object& quality,
                       const py::object& levels, const py::object& scale, const Garden* garden) {
             ScatterKind named;
             named.kind = Text(kind, "ScatterKind.kind");
             Refuse(Faults(named, garden), "ScatterKind.kind");
             Resolved(named.kind, garden, "ScatterKind.kind");
             ScatterKind k = *(garden ? NewScatterKind(*garden, named.kind) : NewScatterKind(named.kind));
             SetField(k, "weight", weight);
             if (!quality.is_none()) SetField(k, "quality", quality);
             if (!levels.is_none()) SetField(k, "levels", levels);
             SetField(k, "scale", scale);
             Refuse(Faults(k, garden), "ScatterKind");
             return k;
           }),
           py::arg("kind"), py::arg("weight") = 1.0f, py::kw_only(), py::arg("quality") = py::none(),
           py::arg("levels") = py::none(), py::arg("scale") = py::none(), py::arg("garden") = nullptr,
           "A kind (or a species of `garden`) of the mix, with its default quality and levels unless given.")
      .def(py::self == py::self);
  Field(scatterKind, "kind", &ScatterKind::kind, Text, "a kind, or a species of the garden, as a Plant's kind");
  Field(scatterKind, "weight", &ScatterKind::weight, Number);
  Field(scatterKind, "quality", &ScatterKind::quality, Whole);
  Field(scatterKind, "levels", &ScatterKind::levels, Whole);
  Field(scatterKind, "scale", &ScatterKind::scale, OrNone(Numbers<2>),
        "its own (low, high) scale range, or None: the scatter's");

  py::class_<GardenScatter> scatter(m, "Scatter",
                                    "An area filled with plants of a mix of kinds, at least `spacing` apart.");
  scatter
      .def(py::init([](const py::object& name, const py::object& area, const py::object& kinds,
                       const py::object& count, const py::object& density, const py::object& spacing,
                       const py::object& seed, const py::object& rotation, const py::object& scale,
                       const py::object& variants) {
             GardenScatter s;
             SetField(s, "name", name);
             if (!area.is_none()) SetField(s, "area", area);
             SetField(s, "kinds", kinds);
             SetField(s, "count", count);
             SetField(s, "density", density);
             SetField(s, "spacing", spacing);
             SetField(s, "seed", seed);
             SetField(s, "rotation", rotation);
             SetField(s, "scale", scale);
             SetField(s, "variants", variants);
             return Sound(std::move(s));
           }),
           py::arg("name") = "", py::kw_only(), py::arg("area") = py::none(), py::arg("kinds") = py::tuple(),
           py::arg("count") = py::none(), py::arg("density") = py::none(), py::arg("spacing") = 0.0f,
           py::arg("seed") = 0, py::arg("rotation") = py::make_tuple(0, 360), py::arg("scale") = py::make_tuple(1, 1),
           py::arg("variants") = 1)
      .def(py::self == py::self);
  Field(scatter, "name", &GardenScatter::name, Text);
  TypedField(scatter, "seed", &GardenScatter::seed, Whole);
  Field(scatter, "area", &GardenScatter::area, Area, "a Rectangle or a Polygon");
  TypedField(scatter, "kinds", &GardenScatter::kinds, Objects<ScatterKind>,
             "the mix, changed in place; at least one kind, each once, which Garden.validate() checks");
  Property(scatter, "count", Member(&GardenScatter::count),
           CountOrDensity(&GardenScatter::count, &GardenScatter::density, OrNone(Whole)),
           "how many plants (or None, with a density)");
  Property(scatter, "density", Member(&GardenScatter::density),
           CountOrDensity(&GardenScatter::density, &GardenScatter::count, OrNone(Number)),
           "plants per square unit (or None, with a count)");
  Field(scatter, "spacing", &GardenScatter::spacing, Number);
  Field(scatter, "rotation", &GardenScatter::rotation, Numbers<2>);
  Field(scatter, "scale", &GardenScatter::scale, Numbers<2>);
  Field(scatter, "variants", &GardenScatter::variants, Whole, "shapes per kind");

  py::class_<GardenWind> wind(m, "Wind", "The wind a garden's plants sway in (docs/WIND.md).");
  wind.def(py::init([](const py::object& direction, const py::object& strength, const py::object& gusts,
                       const py::object& turbulence) {
             GardenWind w;
             SetField(w, "direction", direction);
             SetField(w, "strength", strength);
             SetField(w, "gusts", gusts);
             SetField(w, "turbulence", turbulence);
             return Sound(w);
           }),
           py::arg("direction") = 0.0f, py::arg("strength") = 0.5f, py::arg("gusts") = 0.2f,
           py::arg("turbulence") = 0.3f)
      .def(py::self == py::self);
  Field(wind, "direction", &GardenWind::direction, Number, "degrees: 0 blows towards +x");
  Field(wind, "strength", &GardenWind::strength, Number, "0 .. 2; 1 is a fresh breeze");
  Field(wind, "gusts", &GardenWind::gustFrequency, Number, "gusts per second, 0 .. 5");
  Field(wind, "turbulence", &GardenWind::turbulence, Number, "0 .. 1");

  py::class_<SeasonColor> seasonColor(m, "SeasonColor", "One stop of a leaf colour ramp.");
  seasonColor
      .def(py::init([](const py::object& at, const py::object& color) {
             SeasonColor c;
             SetField(c, "at", at);
             SetField(c, "color", color);
             return Sound(c);
           }),
           py::arg("at"), py::arg("color") = py::none())
      .def(py::self == py::self)
      .def("__repr__", [](const SeasonColor& c) {
        return Repr("SeasonColor", "at=" + FloatText(c.at) +
                                       (c.color ? " (" + FloatText((*c.color)[0]) + ", " + FloatText((*c.color)[1]) +
                                                      ", " + FloatText((*c.color)[2]) + ")"
                                                : " as painted"));
      });
  Field(seasonColor, "at", &SeasonColor::at, Number, "time of year, 0..1");
  Field(seasonColor, "color", &SeasonColor::color, OrNone(Numbers<3>),
        "the leaves' average colour there (linear RGB 0..1), or None: as painted");
  auto seasonColors = py::bind_vector<std::vector<SeasonColor>>(m, "SeasonColorList");
  NameIndexes(seasonColors, "colors", "season", "colour", "colours");
  py::implicitly_convertible<py::iterable, std::vector<SeasonColor>>();

  py::class_<LeafSeason> leafSeason(m, "LeafSeason",
                                    "How a species' leaves go through the year (docs/FORMAT.md, Seasons).");
  leafSeason
      .def(py::init([](const py::object& evergreen, const py::object& colors, const py::object& leafout,
                       const py::object& fall) {
             LeafSeason s;
             SetField(s, "evergreen", evergreen);
             SetField(s, "colors", colors);
             SetField(s, "leafout", leafout);
             SetField(s, "fall", fall);
             return Sound(std::move(s));
           }),
           py::arg("evergreen") = true, py::arg("colors") = py::tuple(), py::arg("leafout") = py::make_tuple(0, 0),
           py::arg("fall") = py::make_tuple(0.6f, 0.75f))
      .def(py::self == py::self)
      .def("__repr__", [](const LeafSeason& s) {
        return Repr("LeafSeason", std::string(s.evergreen ? "evergreen" : "deciduous") + ", " +
                                      std::to_string(s.colors.size()) + " colours");
      });
  Field(leafSeason, "evergreen", &LeafSeason::evergreen, Truth, "keeps its leaves all year");
  Field(leafSeason, "colors", &LeafSeason::colors, Objects<SeasonColor>,
        "SeasonColor stops in time order, changed in place (what is changed in place is checked by\n"
        "Garden.validate())");
  Field(leafSeason, "leafout", &LeafSeason::leafout, Numbers<2>,
        "(start, end): a deciduous plant's leaves come out");
  Field(leafSeason, "fall", &LeafSeason::fall, Numbers<2>, "(start, end): and fall, after the leaf-out");

  py::class_<ParameterMap>(m, "ParameterMap",
                           "A species' shape parameters by path ('branches.tilt'), changed in place and checked as\n"
                           "they are; equal to a dict of the same items.")
      .def(py::init([](const py::object& values) {
             ParameterMap map{std::make_shared<Species>(), nullptr};
             map.species = map.own.get();
             map.map() = Parameters(values, map.field());
             return map;
           }),
           py::arg("values") = py::dict())
      .def("__getitem__",
           [](const ParameterMap& map, const py::object& key) {
             const auto it = PyUnicode_Check(key.ptr()) ? map.map().find(key.cast<std::string>()) : map.map().end();
             if (it == map.map().end()) {
               PyErr_SetObject(PyExc_KeyError, key.ptr());
               throw py::error_already_set();
             }
             return it->second;
           })
      .def("__setitem__",
           [](const ParameterMap& map, const py::object& key, const py::object& value) {
             if (!PyUnicode_Check(key.ptr())) WrongType(map.field(), "parameter paths as strings", key);
             const std::string path = Text(key, map.field());
             const std::string field = ParameterField(map.field(), path);
             const float number = Number(value, field);
             Species probe = *map.species;
             probe.parameters[path] = number;
             Refuse(Faults(probe), field);
             map.map()[path] = number;
           })
      .def("__delitem__",
           [](const ParameterMap& map, const py::object& key) {
             if (!PyUnicode_Check(key.ptr()) || map.map().erase(key.cast<std::string>()) == 0) {
               PyErr_SetObject(PyExc_KeyError, key.ptr());
               throw py::error_already_set();
             }
           })
      .def("__contains__",
           [](const ParameterMap& map, const py::object& key) {
             return PyUnicode_Check(key.ptr()) && map.map().count(key.cast<std::string>()) != 0;
           })
      .def("__len__", [](const ParameterMap& map) { return map.map().size(); })
      .def(
          "__iter__", [](const ParameterMap& map) { return py::make_key_iterator(map.map().begin(), map.map().end()); },
          py::keep_alive<0, 1>())
      .def("keys", [](const ParameterMap& map) { return py::list(AsDict(map).attr("keys")()); })
      .def("values", [](const ParameterMap& map) { return py::list(AsDict(map).attr("values")()); })
      .def("items", [](const ParameterMap& map) { return py::list(AsDict(map).attr("items")()); })
      .def(
          "get",
          [](const ParameterMap& map, const py::object& key, const py::object& otherwise) {
            return AsDict(map).attr("get")(key, otherwise);
          },
          py::arg("key"), py::arg("default") = py::none())
      .def("__eq__", [](const ParameterMap& map, const py::object& other) { return AsDict(map).equal(other); })
      .def("__repr__", [](const ParameterMap& map) {
        return "ParameterMap(" + py::repr(AsDict(map)).cast<std::string>() + ")";
      });

  py::class_<Species> species(m, "Species",
                              "A plant of one's own design: a kind (or species) with shape parameters of its own.");
  species
      .def(py::init([](const py::object& name, const py::object& kind, const py::object& description,
                       const py::object& quality, const py::object& levels, const py::object& parameters,
                       const py::object& bark, const py::object& leaves, const py::object& season) {
             Species s;
             SetField(s, "name", name);
             SetField(s, "kind", kind);
             SetField(s, "description", description);
             SetField(s, "quality", quality);
             SetField(s, "levels", levels);
             SetField(s, "parameters", parameters);
             SetField(s, "bark", bark);
             SetField(s, "leaves", leaves);
             SetField(s, "season", season);
             return Sound(std::move(s));
           }),
           py::arg("name"), py::arg("kind"), py::kw_only(), py::arg("description") = "",
           py::arg("quality") = py::none(), py::arg("levels") = py::none(), py::arg("parameters") = py::dict(),
           py::arg("bark") = "", py::arg("leaves") = "", py::arg("season") = py::none(),
           "A species `name` deriving from `kind` (a kind or another species), its parameters by path\n"
           "({'branches.tilt': 45}; species_parameters() lists them).")
      .def(py::self == py::self)
      .def("__repr__", [](const Species& s) {
        return Repr("Species", s.name + ": " + s.base + ", " + std::to_string(s.parameters.size()) + " parameters");
      });
  Property(
      species, "name", Member(&Species::name),
      [](Species& s, py::handle value, const std::string& field) {
        Checked(&Species::name, Text)(s, value, field);
        SpeciesNames().insert(s.name);
      },
      "what its plants name it by; that no kind has it is checked in its garden");
  Field(species, "kind", &Species::base, Text,
        "the kind or species it derives from (a species: its garden's, checked there)");
  Field(species, "description", &Species::description, Text, "one line");
  Field(species, "quality", &Species::quality, OrNone(Whole), "its plants' default quality, or None: its base's");
  Field(species, "levels", &Species::levels, OrNone(Whole),
        "its plants' default levels, or None: its base's (checked alone when it derives from a kind, else in its\n"
        "garden)");
  Property(species, "parameters",
           py::cpp_function([](Species& s) { return ParameterMap{nullptr, &s}; }, py::keep_alive<0, 1>()),
           Checked(&Species::parameters, Parameters),
           "shape parameters by path, changed in place; checked against its kind's table when it derives from a\n"
           "kind, else in its garden");
  Field(species, "bark", &Species::bark, Text, "its own bark image (PNG, BMP, TGA), or '': its base's");
  Field(species, "leaves", &Species::leaves, Text, "its own leaf image, or '': its base's");
  Field(species, "season", &Species::season, OrNone(Object<LeafSeason>), "a LeafSeason, or None: its base's");
  TypedField(species, "folder", &Species::folder, Text,
             "where its relative image paths start: the folder of the file it was read from; '': the current "
             "folder");
  auto speciesList = py::bind_vector<std::vector<Species>>(m, "SpeciesList");
  NameIndexes(speciesList, "species", "garden", "species", "species");
  py::implicitly_convertible<py::iterable, std::vector<Species>>();

  py::class_<SpeciesInclude>(m, "Include", "A .species file a garden includes, as it was read.")
      .def_readonly("path", &SpeciesInclude::path, "as the garden writes it: relative to the garden's folder")
      .def_property_readonly(
          "species",
          [](const SpeciesInclude& include) {
            py::list all;
            for (const Species& s : include.species) all.append(py::cast(s));
            return py::tuple(all);
          },
          "every species it brings, its own includes' among them (copies)");

  auto plants = py::bind_vector<std::vector<GardenPlant>>(m, "PlantList");
  NameIndexes(plants, "plants", "garden", "plant", "plants");
  auto scatters = py::bind_vector<std::vector<GardenScatter>>(m, "ScatterList");
  NameIndexes(scatters, "scatters", "garden", "scatter", "scatters");
  py::implicitly_convertible<py::iterable, std::vector<ScatterKind>>();
  py::implicitly_convertible<py::iterable, std::vector<GardenPlant>>();
  py::implicitly_convertible<py::iterable, std::vector<GardenScatter>>();

  gardenClass
      .def(py::init([](const py::object& title, const py::object& seed, const py::object& plants,
                       const py::object& scatters, const py::object& wind, const py::object& ground,
                       const py::object& lod, const py::object& species, const py::object& season) {
             Garden g;
             SetField(g, "title", title);
             SetField(g, "seed", seed);
             SetField(g, "plants", plants);
             SetField(g, "scatters", scatters);
             SetField(g, "wind", wind);
             if (!ground.is_none()) SetField(g, "ground", ground);
             SetField(g, "lod", lod);
             SetField(g, "species", species);
             SetField(g, "season", season);
             return Sound(std::move(g));
           }),
           py::arg("title") = "", py::kw_only(), py::arg("seed") = 0, py::arg("plants") = py::tuple(),
           py::arg("scatters") = py::tuple(), py::arg("wind") = py::none(), py::arg("ground") = py::none(),
           py::arg("lod") = 0, py::arg("species") = py::tuple(), py::arg("season") = py::none())
      .def_property_readonly(
          "includes", [](const Garden& g) { return py::tuple(py::cast(g.includes)); },
          "the .species files it includes, as read (copies)")
      .def("validate", [](const Garden& g) { Check(ValidateGarden(g)); },
           "Raises GardenError naming the first field at fault: what its fields' setters leave to it (a plant's\n"
           "species, a scatter's mix, a species' derivation) among the rest.")
      .def("copy", [](const Garden& g) { return g; }, "A copy that shares nothing with this garden.")
      .def("__copy__", [](const Garden& g) { return g; })
      .def("__deepcopy__", [](const Garden& g, py::dict) { return g; }, py::arg("memo"))
      .def(py::self == py::self)
      .def("__repr__", [](const Garden& g) {
        return Repr("Garden", "'" + g.title + "' " + std::to_string(g.plants.size()) + " plants, " +
                                  std::to_string(g.scatters.size()) + " scatters");
      });
  Field(gardenClass, "title", &Garden::title, Text);
  TypedField(gardenClass, "seed", &Garden::seed, Whole, "the garden's random sequence; 0 is the demo's");
  Field(gardenClass, "ground", &Garden::ground, Object<GardenGround>);
  Field(gardenClass, "lod", &Garden::lod, Whole, "level of detail, 0 (exact) .. 2");
  TypedField(gardenClass, "plants", &Garden::plants, Objects<GardenPlant>, "the plants, changed in place");
  TypedField(gardenClass, "scatters", &Garden::scatters, Objects<GardenScatter>, "the scatters, changed in place");
  Field(gardenClass, "wind", &Garden::wind, OrNone(Object<GardenWind>), "a Wind, or None");
  TypedField(gardenClass, "species", &Garden::species, Objects<Species>, "the species it defines, changed in place");
  Field(gardenClass, "season", &Garden::season, TimeOfYear,
        "the time of year 0..1 (assign a number or 'spring', 'summer', 'autumn', 'winter'), or None: leaves as "
        "painted");
  TypedField(gardenClass, "folder", &Garden::folder, Text,
             "the folder of the file it was read from, where its includes' paths start; '': the current folder");

  py::class_<PyMaterial>(m, "Material", "What a part is drawn with.")
      .def_readonly("texture", &PyMaterial::texture, "a Scene.textures label, or None")
      .def_readonly("alpha_cutoff", &PyMaterial::alphaCutoff, "cut-out threshold of the texture's alpha, or None")
      .def_readonly("two_sided", &PyMaterial::twoSided, "lit on both sides");
  py::class_<PyPart>(m, "Part", "The triangles of one plant that share a material, in the plant's frame.")
      .def_readonly("material", &PyPart::material)
      .def_readonly("positions", &PyPart::positions, "(n, 3) float32")
      .def_readonly("normals", &PyPart::normals, "(n, 3) float32, unit length")
      .def_readonly("texcoords", &PyPart::texcoords, "(n, 2) float32, GL's (s, t): t = 0 is the image's first row")
      .def_readonly("indices", &PyPart::indices, "(m, 3) uint32, counter-clockwise")
      .def_readonly("dropped", &PyPart::dropped,
                    "triangles of no area GL drew here and the mesh leaves out (importers cannot give them a normal)")
      .def_readonly("wind_pivots", &PyPart::windPivots, "(n, 3) float32 with wind data, else None")
      .def_readonly("wind_weights", &PyPart::windWeights,
                    "(n, 4) float32 (trunk bend, branch sway, branch phase, leaf flutter), else None");
  py::class_<PyPlantMeshes>(m, "PlantMeshes", "One plant's meshes and its place in the garden.")
      .def_readonly("name", &PyPlantMeshes::name)
      .def_readonly("kind", &PyPlantMeshes::kind, "'' for the ground")
      .def_readonly("translation", &PyPlantMeshes::translation)
      .def_readonly("rotation", &PyPlantMeshes::rotation, "degrees about +y, applied after the scale")
      .def_readonly("scale", &PyPlantMeshes::scale)
      .def_readonly("matrix", &PyPlantMeshes::matrix, "(4, 4) plant frame to garden, column vectors")
      .def_readonly("levels", &PyPlantMeshes::levels, "levels[0] the grown level's parts, the lighter ones after")
      .def_readonly("same_as", &PyPlantMeshes::sameAs, "the plant whose Part objects it shares, or None");
  py::class_<PyTexture>(m, "Texture", "A texture the plants use.")
      .def_readonly("label", &PyTexture::label)
      .def_readonly("image", &PyTexture::image, "(h, w, 4) uint8 RGBA; row 0 is t = 0")
      .def_readonly("has_alpha", &PyTexture::hasAlpha);
  py::class_<PyScene>(m, "Scene", "A grown garden: its plants' meshes and the textures they use.")
      .def_readonly("garden", &PyScene::garden, "the garden grown, its scatters expanded")
      .def_readonly("level", &PyScene::level)
      .def_readonly("plants", &PyScene::plants, "PlantMeshes; a whole garden's ground last")
      .def_readonly("textures", &PyScene::textures);

  m.def("kinds", [] {
    std::vector<std::string> names;
    for (const PlantKind& k : PlantKinds()) names.emplace_back(k.name);
    return names;
  }, "The plant kinds, in the catalogue's order.");
  m.def("species_parameters", &SpeciesParametersOf, py::arg("kind"), py::kw_only(), py::arg("garden") = nullptr,
        "The shape parameters of a kind, or of a species of `garden`: its kind's table in order, each a dict with\n"
        "'path' ('branches.tilt'), 'group', 'name', 'doc', 'low', 'high', 'default', 'whole' and 'value' (what its\n"
        "plants grow with).");
  m.def("resolve_species", &Flattened, py::arg("garden"), py::arg("name"),
        "The species `name` of the garden flattened: deriving from its kind, with every parameter, image (its path\n"
        "resolved), quality, levels and season its derivation sets away from the kind's.");
  m.def("load_species", &LoadSpecies, py::arg("path"),
        "Reads a .species file: its species, then those of the files it includes.");
  m.def("save_species", &SaveSpecies, py::arg("species"), py::arg("path"),
        "Writes the species as a .species file, whole or not at all; each must derive from a kind or one of them.");
  m.def("species_folder", &SpeciesFolder, "The folder of the shipped species library (.species files), or ''.");
  m.def("demo", [] { return DemoGarden(); }, "The demo's garden: its ten plants as the demo grows and places them.");
  m.def("load", &Load, py::arg("path"),
        "Reads a .garden file, or the garden a .glb or .gltf written by garden_export carries.");
  m.def("loads", &Loads, py::arg("text"), "Reads .garden text.");
  m.def("dumps", [](const Garden& g) { return GardenToJson(Validated(g)); }, py::arg("garden"),
        "The garden's normalized .garden text.");
  m.def("save", &Save, py::arg("garden"), py::arg("path"),
        "Writes the .garden file whole or not at all: on error the old file stays as it was.");
  m.def("grow", &Grow, py::arg("garden"), py::arg("lod") = 0, py::kw_only(), py::arg("plant") = py::none(),
        py::arg("all_levels") = false, py::arg("wind") = py::none(), py::arg("textures") = py::none(),
        "Grows the garden (or the plant of that name alone, unplaced) to triangle meshes at level `lod`, or at every\n"
        "level with all_levels. Each vertex has its wind data when the garden has a wind, or as `wind` says (the\n"
        "default wind when the garden has none).");
  m.def("export", &Export, py::arg("garden"), py::arg("path"), py::kw_only(), py::arg("lods") = false,
        py::arg("compress") = false, py::arg("mipmaps") = false, py::arg("instancing") = true,
        py::arg("wind") = false, py::arg("wind_loop") = 0.0f, py::arg("plant") = py::none(),
        py::arg("textures") = py::none(),
        "Writes the garden by the path's extension (.glb, .gltf, .obj, .html, .garden), as garden_export does: all\n"
        "of its files or none.");
  m.def("snapshot", &Snapshot, py::arg("garden"), py::arg("path") = py::none(), py::kw_only(),
        py::arg("width") = 800, py::arg("height") = 600, py::arg("xrot") = 0.0f, py::arg("yrot") = 0.0f,
        py::arg("depth") = 0.0f, py::arg("plant") = py::none(), py::arg("textures") = py::none(),
        "Draws one frame of the garden with the system's GL, offscreen, from the demo's camera turned by xrot and\n"
        "yrot degrees and moved by depth; returns it as (height, width, 4) uint8 RGBA, top row first, and writes it\n"
        "as a PNG file when a path is given.");
  m.def("camera", &Camera, py::kw_only(), py::arg("width") = 800, py::arg("height") = 600, py::arg("xrot") = 0.0f,
        py::arg("yrot") = 0.0f, py::arg("depth") = 0.0f,
        "The snapshot's camera: {'view': (4, 4) garden to eye, 'projection': (4, 4), 'fov_y': degrees, 'near',\n"
        "'far'}, in GL's conventions (column vectors, the eye looking down -z).");
  m.def("report", &Report, py::arg("garden"), "garden_report's JSON for the garden, as a dict.");
  m.def("texture_folder", &TextureFolder, "The folder the garden's texture files are read from by default.");
}
