// The garden module for Python: garden documents as Python objects, and
// the tools' work (grow to meshes, export, snapshot, report) as functions,
// each a thin call into the libraries the tools are built from.
//
// Lists in a garden (plants, scatters, a scatter's kinds, species, a
// species' parameters and season colours) are bound as opaque containers,
// so that `g.plants[0].seed = 3`, `g.plants.append(...)` and
// `g.species[0].parameters["branches.tilt"] = 45` change the garden itself
// rather than a copy. Work that grows plants releases the interpreter lock;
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
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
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
PYBIND11_MAKE_OPAQUE(SpeciesParameters)

namespace py = pybind11;

namespace {

// A failure with the tools' one-line message: GardenError in Python.
struct GardenFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(const std::string& error) {
  if (!error.empty()) throw GardenFailure(error);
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
// is named rather than not found).
ResolvedSpecies Resolved(const std::string& name, const Garden* garden) {
  if (garden) {
    Check(ValidateGardenSpecies(*garden));
    std::optional<ResolvedSpecies> r = ResolveSpecies(*garden, name);
    if (!r) throw GardenFailure("'" + name + "' is not a plant kind (one of " + PlantKindNames() +
                                ") nor a species of the garden");
    return *r;
  }
  std::optional<ResolvedSpecies> r = ResolveSpecies(Garden{}, name);
  if (!r) {
    throw GardenFailure("unknown plant kind '" + name + "' (one of " + PlantKindNames() +
                        "; a species' plants are made with garden=)");
  }
  return *r;
}

GardenPlant MakePlant(const std::string& kind, const std::array<float, 3>& position, const std::string& name,
                      float rotation, float scale, std::optional<std::int32_t> quality,
                      std::optional<std::int32_t> levels, std::optional<std::int32_t> seed, const Garden* garden) {
  Resolved(kind, garden);
  std::optional<GardenPlant> plant = garden ? NewPlant(*garden, kind, position) : NewPlant(kind, position);
  plant->name = name;
  plant->rotation = rotation;
  plant->scale = scale;
  if (quality) plant->quality = *quality;
  if (levels) plant->levels = *levels;
  plant->seed = seed;
  return *plant;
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
  return garden;
}

Garden Loads(const std::string& text) {
  Garden garden;
  Check(ParseGarden(text, garden));
  return garden;
}

// The time of year from Python: None, a number, or a season's name.
std::optional<float> SeasonOf(const py::object& value) {
  if (value.is_none()) return std::nullopt;
  if (py::isinstance<py::str>(value)) {
    const std::string name = value.cast<std::string>();
    if (const std::optional<float> at = SeasonByName(name)) return at;
    throw GardenFailure("season: '" + name + "' is not a season (spring, summer, autumn, winter or 0..1)");
  }
  return static_cast<float>(py::float_(value).cast<double>());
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
  for (Species& s : species) out.append(py::cast(std::move(s)));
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
      "batch work. Errors raise GardenError with the tools' one-line messages.";
  m.attr("__version__") = GARDEN_VERSION;
  py::register_exception<GardenFailure>(m, "GardenError", PyExc_ValueError);

  py::class_<GardenGround>(m, "Ground", "The textured square the plants stand on, centred on the origin.")
      .def(py::init([](float size, float repeat) { return GardenGround{size, repeat}; }), py::arg("size") = 14,
           py::arg("repeat") = 5)
      .def_readwrite("size", &GardenGround::size, "edge length; 0: no ground")
      .def_readwrite("repeat", &GardenGround::repeat, "times the grass texture repeats along an edge")
      .def(py::self == py::self)
      .def("__repr__", [](const GardenGround& g) {
        return Repr("Ground", "size=" + FloatText(g.size) + " repeat=" + FloatText(g.repeat));
      });

  // A garden is declared first: a plant and a kind of a scatter's mix of a
  // species take the garden that defines it.
  py::class_<Garden> gardenClass(m, "Garden",
                                 "A garden document: its plants, scatters, species, ground, wind and seed.");

  py::class_<GardenPlant>(m, "Plant", "One plant: its kind, place and the generator's arguments.")
      .def(py::init(&MakePlant), py::arg("kind"), py::arg("position") = std::array<float, 3>{0, 0, 0},
           py::kw_only(), py::arg("name") = "", py::arg("rotation") = 0.0f, py::arg("scale") = 1.0f,
           py::arg("quality") = py::none(), py::arg("levels") = py::none(), py::arg("seed") = py::none(),
           py::arg("garden") = nullptr,
           "A plant of `kind` (see kinds(), or a species of `garden`) with its default quality and levels unless\n"
           "given.")
      .def_readwrite("kind", &GardenPlant::kind, "a kind, or a species of the garden")
      .def_readwrite("name", &GardenPlant::name, "shown in reports and exports; empty: '<kind> <index>'")
      .def_readwrite("position", &GardenPlant::position, "where its foot stands (x, y, z), y up; assign a whole tuple")
      .def_readwrite("rotation", &GardenPlant::rotation, "degrees about the vertical axis")
      .def_readwrite("scale", &GardenPlant::scale)
      .def_readwrite("quality", &GardenPlant::quality, "the generator's quality argument")
      .def_readwrite("levels", &GardenPlant::levels, "recursion levels; -1 for a kind without")
      .def_readwrite("seed", &GardenPlant::seed, "its own random seed, or None: it draws from the garden's sequence")
      .def(py::self == py::self)
      .def("__repr__", [](const GardenPlant& p) {
        return Repr("Plant", p.kind + (p.name.empty() ? "" : " '" + p.name + "'") + " at (" +
                                 FloatText(p.position[0]) + ", " + FloatText(p.position[1]) + ", " +
                                 FloatText(p.position[2]) + ")" +
                                 (p.seed ? " seed=" + std::to_string(*p.seed) : ""));
      });

  py::class_<ScatterRectangle>(m, "Rectangle", "A scatter's area: its middle (x, z), its size and its turn.")
      .def(py::init([](std::array<float, 2> center, std::array<float, 2> size, float rotation) {
             return ScatterRectangle{center, size, rotation};
           }),
           py::arg("center") = std::array<float, 2>{0, 0}, py::arg("size") = std::array<float, 2>{10, 10},
           py::arg("rotation") = 0.0f)
      .def_readwrite("center", &ScatterRectangle::center)
      .def_readwrite("size", &ScatterRectangle::size)
      .def_readwrite("rotation", &ScatterRectangle::rotation)
      .def(py::self == py::self);

  py::class_<ScatterPolygon>(m, "Polygon", "A scatter's area: corners (x, z) in order, at least 3, edges not crossing.")
      .def(py::init([](std::vector<std::array<float, 2>> points) { return ScatterPolygon{std::move(points)}; }),
           py::arg("points"))
      .def_readwrite("points", &ScatterPolygon::points)
      .def(py::self == py::self);

  // Plain Python lists are taken wherever a garden's list is: in
  // constructors and in assignments (g.plants = [...]).
  py::bind_vector<std::vector<ScatterKind>>(m, "ScatterKindList");
  py::class_<ScatterKind>(m, "ScatterKind", "One kind of a scatter's mix, its share and arguments.")
      .def(py::init([](const std::string& kind, float weight, std::optional<std::int32_t> quality,
                       std::optional<std::int32_t> levels, std::optional<ScatterRange> scale, const Garden* garden) {
             Resolved(kind, garden);
             std::optional<ScatterKind> k =
                 garden ? NewScatterKind(*garden, kind, weight) : NewScatterKind(kind, weight);
             if (quality) k->quality = *quality;
             if (levels) k->levels = *levels;
             k->scale = scale;
             return *k;
           }),
           py::arg("kind"), py::arg("weight") = 1.0f, py::kw_only(), py::arg("quality") = py::none(),
           py::arg("levels") = py::none(), py::arg("scale") = py::none(), py::arg("garden") = nullptr,
           "A kind (or a species of `garden`) of the mix, with its default quality and levels unless given.")
      .def_readwrite("kind", &ScatterKind::kind)
      .def_readwrite("weight", &ScatterKind::weight)
      .def_readwrite("quality", &ScatterKind::quality)
      .def_readwrite("levels", &ScatterKind::levels)
      .def_readwrite("scale", &ScatterKind::scale, "its own (low, high) scale range, or None: the scatter's")
      .def(py::self == py::self);

  py::class_<GardenScatter>(m, "Scatter", "An area filled with plants of a mix of kinds, at least `spacing` apart.")
      .def(py::init([](const std::string& name, std::optional<ScatterArea> area, std::vector<ScatterKind> kinds,
                       std::optional<std::int32_t> count, std::optional<float> density, float spacing,
                       std::int32_t seed, ScatterRange rotation, ScatterRange scale, std::int32_t variants) {
             GardenScatter s;
             s.name = name;
             if (area) s.area = *area;
             s.kinds = std::move(kinds);
             s.count = count;
             s.density = density;
             s.spacing = spacing;
             s.seed = seed;
             s.rotation = rotation;
             s.scale = scale;
             s.variants = variants;
             return s;
           }),
           py::arg("name") = "", py::kw_only(), py::arg("area") = py::none(),
           py::arg("kinds") = std::vector<ScatterKind>{}, py::arg("count") = py::none(),
           py::arg("density") = py::none(), py::arg("spacing") = 0.0f, py::arg("seed") = 0,
           py::arg("rotation") = ScatterRange{0, 360}, py::arg("scale") = ScatterRange{1, 1},
           py::arg("variants") = 1)
      .def_readwrite("name", &GardenScatter::name)
      .def_readwrite("seed", &GardenScatter::seed)
      .def_readwrite("area", &GardenScatter::area, "a Rectangle or a Polygon")
      .def_readwrite("kinds", &GardenScatter::kinds, "the mix, changed in place")
      .def_readwrite("count", &GardenScatter::count, "how many plants (or None, with a density)")
      .def_readwrite("density", &GardenScatter::density, "plants per square unit (or None, with a count)")
      .def_readwrite("spacing", &GardenScatter::spacing)
      .def_readwrite("rotation", &GardenScatter::rotation)
      .def_readwrite("scale", &GardenScatter::scale)
      .def_readwrite("variants", &GardenScatter::variants, "shapes per kind")
      .def(py::self == py::self);

  py::class_<GardenWind>(m, "Wind", "The wind a garden's plants sway in (docs/WIND.md).")
      .def(py::init([](float direction, float strength, float gusts, float turbulence) {
             return GardenWind{direction, strength, gusts, turbulence};
           }),
           py::arg("direction") = 0.0f, py::arg("strength") = 0.5f, py::arg("gusts") = 0.2f,
           py::arg("turbulence") = 0.3f)
      .def_readwrite("direction", &GardenWind::direction, "degrees: 0 blows towards +x")
      .def_readwrite("strength", &GardenWind::strength, "0 .. 2; 1 is a fresh breeze")
      .def_readwrite("gusts", &GardenWind::gustFrequency, "gusts per second, 0 .. 5")
      .def_readwrite("turbulence", &GardenWind::turbulence, "0 .. 1")
      .def(py::self == py::self);

  py::class_<SeasonColor>(m, "SeasonColor", "One stop of a leaf colour ramp.")
      .def(py::init([](float at, std::optional<std::array<float, 3>> color) { return SeasonColor{at, color}; }),
           py::arg("at"), py::arg("color") = py::none())
      .def_readwrite("at", &SeasonColor::at, "time of year, 0..1")
      .def_readwrite("color", &SeasonColor::color,
                     "the leaves' average colour there (linear RGB 0..1), or None: as painted")
      .def(py::self == py::self)
      .def("__repr__", [](const SeasonColor& c) {
        return Repr("SeasonColor", "at=" + FloatText(c.at) +
                                       (c.color ? " (" + FloatText((*c.color)[0]) + ", " + FloatText((*c.color)[1]) +
                                                      ", " + FloatText((*c.color)[2]) + ")"
                                                : " as painted"));
      });
  py::bind_vector<std::vector<SeasonColor>>(m, "SeasonColorList");
  py::implicitly_convertible<py::iterable, std::vector<SeasonColor>>();

  py::class_<LeafSeason>(m, "LeafSeason", "How a species' leaves go through the year (docs/FORMAT.md, Seasons).")
      .def(py::init([](bool evergreen, std::vector<SeasonColor> colors, std::array<float, 2> leafout,
                       std::array<float, 2> fall) { return LeafSeason{evergreen, std::move(colors), leafout, fall}; }),
           py::arg("evergreen") = true, py::arg("colors") = std::vector<SeasonColor>{},
           py::arg("leafout") = std::array<float, 2>{0, 0}, py::arg("fall") = std::array<float, 2>{0.6f, 0.75f})
      .def_readwrite("evergreen", &LeafSeason::evergreen, "keeps its leaves all year")
      .def_readwrite("colors", &LeafSeason::colors, "SeasonColor stops in time order, changed in place")
      .def_readwrite("leafout", &LeafSeason::leafout, "(start, end): a deciduous plant's leaves come out")
      .def_readwrite("fall", &LeafSeason::fall, "(start, end): and fall")
      .def(py::self == py::self)
      .def("__repr__", [](const LeafSeason& s) {
        return Repr("LeafSeason", std::string(s.evergreen ? "evergreen" : "deciduous") + ", " +
                                      std::to_string(s.colors.size()) + " colours");
      });

  py::bind_map<SpeciesParameters>(m, "ParameterMap")
      .def(py::init([](const py::dict& values) {
             SpeciesParameters p;
             for (const auto& [path, value] : values) p[path.cast<std::string>()] = value.cast<float>();
             return p;
           }),
           py::arg("values"))
      .def(py::self == py::self);
  py::implicitly_convertible<py::dict, SpeciesParameters>();

  py::class_<Species>(m, "Species",
                      "A plant of one's own design: a kind (or species) with shape parameters of its own.")
      .def(py::init([](const std::string& name, const std::string& kind, const std::string& description,
                       std::optional<std::int32_t> quality, std::optional<std::int32_t> levels,
                       SpeciesParameters parameters, const std::string& bark, const std::string& leaves,
                       std::optional<LeafSeason> season) {
             Species s;
             s.name = name;
             s.base = kind;
             s.description = description;
             s.quality = quality;
             s.levels = levels;
             s.parameters = std::move(parameters);
             s.bark = bark;
             s.leaves = leaves;
             s.season = std::move(season);
             return s;
           }),
           py::arg("name"), py::arg("kind"), py::kw_only(), py::arg("description") = "",
           py::arg("quality") = py::none(), py::arg("levels") = py::none(),
           py::arg("parameters") = SpeciesParameters{}, py::arg("bark") = "", py::arg("leaves") = "",
           py::arg("season") = py::none(),
           "A species `name` deriving from `kind` (a kind or another species), its parameters by path\n"
           "({'branches.tilt': 45}; species_parameters() lists them).")
      .def_readwrite("name", &Species::name)
      .def_readwrite("kind", &Species::base, "the kind or species it derives from")
      .def_readwrite("description", &Species::description, "one line")
      .def_readwrite("quality", &Species::quality, "its plants' default quality, or None: its base's")
      .def_readwrite("levels", &Species::levels, "its plants' default levels, or None: its base's")
      .def_readwrite("parameters", &Species::parameters, "shape parameters by path, changed in place")
      .def_readwrite("bark", &Species::bark, "its own bark image (PNG, BMP, TGA), or '': its base's")
      .def_readwrite("leaves", &Species::leaves, "its own leaf image, or '': its base's")
      .def_readwrite("season", &Species::season, "a LeafSeason, or None: its base's")
      .def_readwrite("folder", &Species::folder,
                     "where its relative image paths start: the folder of the file it was read from; '': the "
                     "current folder")
      .def(py::self == py::self)
      .def("__repr__", [](const Species& s) {
        return Repr("Species", s.name + ": " + s.base + ", " + std::to_string(s.parameters.size()) + " parameters");
      });
  py::bind_vector<std::vector<Species>>(m, "SpeciesList");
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

  py::bind_vector<std::vector<GardenPlant>>(m, "PlantList");
  py::bind_vector<std::vector<GardenScatter>>(m, "ScatterList");
  py::implicitly_convertible<py::iterable, std::vector<ScatterKind>>();
  py::implicitly_convertible<py::iterable, std::vector<GardenPlant>>();
  py::implicitly_convertible<py::iterable, std::vector<GardenScatter>>();

  gardenClass
      .def(py::init([](const std::string& title, std::int32_t seed, std::vector<GardenPlant> plants,
                       std::vector<GardenScatter> scatters, std::optional<GardenWind> wind,
                       std::optional<GardenGround> ground, std::int32_t lod, std::vector<Species> species,
                       const py::object& season) {
             Garden g;
             g.title = title;
             g.seed = seed;
             g.plants = std::move(plants);
             g.scatters = std::move(scatters);
             g.wind = wind;
             if (ground) g.ground = *ground;
             g.lod = lod;
             g.species = std::move(species);
             g.season = SeasonOf(season);
             return g;
           }),
           py::arg("title") = "", py::kw_only(), py::arg("seed") = 0,
           py::arg("plants") = std::vector<GardenPlant>{}, py::arg("scatters") = std::vector<GardenScatter>{},
           py::arg("wind") = py::none(), py::arg("ground") = py::none(), py::arg("lod") = 0,
           py::arg("species") = std::vector<Species>{}, py::arg("season") = py::none())
      .def_readwrite("title", &Garden::title)
      .def_readwrite("seed", &Garden::seed, "the garden's random sequence; 0 is the demo's")
      .def_readwrite("ground", &Garden::ground)
      .def_readwrite("lod", &Garden::lod, "level of detail, 0 (exact) .. 2")
      .def_readwrite("plants", &Garden::plants, "the plants, changed in place")
      .def_readwrite("scatters", &Garden::scatters, "the scatters, changed in place")
      .def_readwrite("wind", &Garden::wind, "a Wind, or None")
      .def_readwrite("species", &Garden::species, "the species it defines, changed in place")
      .def_property_readonly(
          "includes", [](const Garden& g) { return py::tuple(py::cast(g.includes)); },
          "the .species files it includes, as read (copies)")
      .def_property(
          "season", [](const Garden& g) { return g.season; },
          [](Garden& g, const py::object& season) { g.season = SeasonOf(season); },
          "the time of year 0..1 (assign a number or 'spring', 'summer', 'autumn', 'winter'), or None: leaves as "
          "painted")
      .def_readwrite("folder", &Garden::folder,
                     "the folder of the file it was read from, where its includes' paths start; '': the current "
                     "folder")
      .def("validate", [](const Garden& g) { Check(ValidateGarden(g)); },
           "Raises GardenError naming the first field at fault.")
      .def("copy", [](const Garden& g) { return g; }, "A copy that shares nothing with this garden.")
      .def("__copy__", [](const Garden& g) { return g; })
      .def("__deepcopy__", [](const Garden& g, py::dict) { return g; }, py::arg("memo"))
      .def(py::self == py::self)
      .def("__repr__", [](const Garden& g) {
        return Repr("Garden", "'" + g.title + "' " + std::to_string(g.plants.size()) + " plants, " +
                                  std::to_string(g.scatters.size()) + " scatters");
      });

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
