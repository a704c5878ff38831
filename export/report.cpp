#include "export/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "garden/grow.h"
#include "app/setup.h"
#include "export/scene.h"
#include "plants/detail.h"
#include "plants/labels.h"
#include "plants/lists.h"
#include "platform/headless.h"
#include "render/glcapture.h"
#include "render/random.h"

namespace {

struct Totals {
  std::uint64_t vertices = 0;
  std::uint64_t triangles = 0;
  std::uint64_t zeroArea = 0;  // of those, triangles with no area (exports leave them out)
  std::uint64_t primitives = 0;
  std::array<double, 6> bbox{};
};


// Sums what `draw` emits through the capture, a primitive at a time as
// each ends, so that nothing is kept however large the garden.
template <class Draw>
Totals Measure(Draw draw) {
  Totals t;
  double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  SetCapturePrimitiveSink([&](const CapturedPrimitive& p, std::span<const CapturedVertex> vertices) {
    t.primitives++;
    t.triangles += TrianglesFor(p.mode, p.count);
    t.vertices += vertices.size();
    t.zeroArea += ZeroAreaTriangles(p, vertices);
    for (const CapturedVertex& v : vertices) {
      const double c[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], c[i]);
        hi[i] = std::max(hi[i], c[i]);
      }
    }
  });
  draw();
  SetCapturePrimitiveSink({});
  if (t.vertices == 0) return t;
  for (int i = 0; i < 3; ++i) {
    t.bbox[static_cast<std::size_t>(i)] = lo[i];
    t.bbox[static_cast<std::size_t>(i) + 3] = hi[i];
  }
  return t;
}

std::string Num(double v) {
  double r = std::round(v * 100000.0) / 100000.0;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", r);
  // Trim trailing zeros for a stable, compact form.
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string BBox(const Totals& t) {
  std::string s = "[";
  for (std::size_t i = 0; i < 6; ++i) s += (i ? ", " : "") + Num(t.bbox[i]);
  return s + "]";
}

// The largest relative change of the bounding box's size over the three
// axes, from `base` to `t`.
double SizeChange(const Totals& base, const Totals& t) {
  double change = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double a = base.bbox[i + 3] - base.bbox[i], b = t.bbox[i + 3] - t.bbox[i];
    if (a > 0) change = std::max(change, std::abs(b - a) / a);
  }
  return change;
}

double Share(const Totals& base, const Totals& t) {
  return base.triangles ? static_cast<double>(t.triangles) / static_cast<double>(base.triangles) : 0;
}

// One generator call: what it consumed while the garden was built, and what
// its plant list emits.
struct PlantRow {
  std::string name, kind;
  std::uint64_t draws = 0, drawsAfter = 0;
  std::map<GLuint, std::string> labels;  // the lists it labelled
  Totals totals, level0;
  std::map<std::string, std::uint64_t> executions;
};

// Executes a plant list once from the identity and measures it.
Totals MeasureList(GLuint list, std::map<std::string, std::uint64_t>* executions,
                   const std::map<GLuint, std::string>& labels) {
  ClearListExecutions();
  const Totals t = Measure([list] { ExecuteCapturedList(list); });
  if (executions) {
    executions->clear();
    for (const auto& [id, name] : labels) (*executions)[name] += CapturedListExecutions(id);
  }
  return t;
}

// One frame of the garden with the model-view matrix at identity where the
// frame would set its fixed view: the ground and every plant at its place.
Totals MeasureFrame(const Garden& garden, const GrownGarden& grown) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  ClearCapturedGeometry();
  return Measure([&] { DrawGardenContents(garden, grown.Lists()); });
}

struct Writer {
  bool pretty;
  std::string out;
  std::string Indent(int depth) const { return pretty ? std::string(static_cast<std::size_t>(depth) * 2, ' ') : ""; }
  const char* Nl() const { return pretty ? "\n" : ""; }
  const char* Sp() const { return pretty ? " " : ""; }
  // "key": value, at `depth`; `last` leaves out the comma.
  void Field(int depth, const std::string& key, const std::string& value, bool last = false) {
    out += Indent(depth) + Quoted(key) + ":" + Sp() + value + (last ? "" : ",") + Nl();
  }
};


}  // namespace

std::string GardenReport(const Garden& garden, bool pretty) {
  const std::int32_t lod = garden.lod;

  // No window and no message boxes: the headless layer answers everything.
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  SetCaptureLogging(false);
  ResetGardenState();
  OpenGL_Texture();

  // The garden is grown at level 0, which is where the draws are counted; a
  // lighter level is recorded after it.
  SetCaptureGeometry(false);
  const GrownGarden grown = GrowGarden(garden);
  const Garden& planted = grown.garden;  // the garden's plants, then its scatters'
  std::vector<PlantRow> rows;
  std::size_t made = 0;           // lists made before the plant, in PlantLists' order
  std::uint64_t sequence = 0;     // draws taken from the garden's sequence so far
  std::map<GLuint, std::size_t> maker;  // the row of the plant that made each plant list
  for (std::size_t i = 0; i < planted.plants.size(); ++i) {
    PlantRow row;
    row.name = PlantLabel(planted, i);
    row.kind = planted.plants[i].kind;
    row.draws = grown.plants[i].draws;
    if (!planted.plants[i].seed) sequence += row.draws;
    row.drawsAfter = sequence;
    for (std::size_t k = made; k < made + grown.plants[i].lists; ++k) {
      const GLuint id = PlantLists()[k];
      if (const auto label = ListLabels().find(id); label != ListLabels().end()) row.labels[id] = label->second;
    }
    made += grown.plants[i].lists;
    // A plant that shares an earlier plant's list runs that plant's lists.
    if (const auto [it, first] = maker.try_emplace(grown.plants[i].list, i); !first) {
      row.labels = rows[it->second].labels;
    }
    rows.push_back(std::move(row));
  }
  SetCaptureGeometry(true);
  // A list shared by the plants of one shape is measured once, for the
  // first of them.
  const auto first = [&](std::size_t i) { return maker.at(grown.plants[i].list); };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].level0 = first(i) == i ? MeasureList(grown.plants[i].list, nullptr, rows[i].labels) : rows[first(i)].level0;
  }
  const Totals frame0 = MeasureFrame(planted, grown);
  if (lod != 0) RecordDetailLevel(lod);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (first(i) == i) {
      rows[i].totals = MeasureList(grown.plants[i].list, &rows[i].executions, rows[i].labels);
    } else {
      rows[i].totals = rows[first(i)].totals;
      rows[i].executions = rows[first(i)].executions;
    }
  }
  const Totals frame = MeasureFrame(planted, grown);

  Writer w{pretty, {}};
  w.out = std::string("{") + w.Nl();
  if (lod != 0) w.Field(1, "level", std::to_string(lod));
  if (!garden.scatters.empty()) {
    w.out += w.Indent(1) + "\"scatters\":" + w.Sp() + "[" + w.Nl();
    for (std::size_t i = 0; i < garden.scatters.size(); ++i) {
      w.out += w.Indent(2) + "{" + w.Nl();
      w.Field(3, "name", Quoted(garden.scatters[i].name));
      w.Field(3, "asked", std::to_string(grown.scatters[i].wanted));
      w.Field(3, "placed", std::to_string(grown.scatters[i].placed), true);
      w.out += w.Indent(2) + "}" + (i + 1 < garden.scatters.size() ? "," : "") + w.Nl();
    }
    w.out += w.Indent(1) + "]," + w.Nl();
  }
  w.out += w.Indent(1) + "\"plants\":" + w.Sp() + "[" + w.Nl();
  for (std::size_t p = 0; p < rows.size(); ++p) {
    const PlantRow& row = rows[p];
    w.out += w.Indent(2) + "{" + w.Nl();
    w.Field(3, "list", Quoted(row.name));
    w.Field(3, "kind", Quoted(row.kind));
    w.Field(3, "draws", std::to_string(row.draws));
    w.Field(3, "draws_after", std::to_string(row.drawsAfter));
    w.Field(3, "vertices", std::to_string(row.totals.vertices));
    w.Field(3, "triangles", std::to_string(row.totals.triangles));
    w.Field(3, "zero_area_triangles", std::to_string(row.totals.zeroArea));
    w.Field(3, "primitives", std::to_string(row.totals.primitives));
    std::string executions = "{";
    bool first = true;
    for (const auto& [name, count] : row.executions) {
      executions += std::string(first ? "" : ",") + w.Sp() + Quoted(name) + ":" + w.Sp() + std::to_string(count);
      first = false;
    }
    w.Field(3, "executions", executions + (row.executions.empty() ? "" : w.Sp()) + "}");
    if (lod != 0) {
      w.Field(3, "triangle_share", Num(Share(row.level0, row.totals)));
      w.Field(3, "size_change", Num(SizeChange(row.level0, row.totals)));
    }
    w.Field(3, "bbox", BBox(row.totals), true);
    w.out += w.Indent(2) + "}" + (p + 1 < rows.size() ? "," : "") + w.Nl();
  }
  w.out += w.Indent(1) + "]," + w.Nl();
  w.out += w.Indent(1) + "\"frame\":" + w.Sp() + "{" + w.Nl();
  w.Field(2, "vertices", std::to_string(frame.vertices));
  w.Field(2, "triangles", std::to_string(frame.triangles));
  w.Field(2, "zero_area_triangles", std::to_string(frame.zeroArea));
  if (lod != 0) {
    w.Field(2, "triangle_share", Num(Share(frame0, frame)));
    w.Field(2, "size_change", Num(SizeChange(frame0, frame)));
  }
  w.Field(2, "bbox", BBox(frame), true);
  w.out += w.Indent(1) + "}" + w.Nl() + "}\n";

  return w.out;
}

std::optional<std::array<double, 6>> GardenBounds(const Garden& garden, std::optional<std::size_t> only) {
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  SetCaptureLogging(false);
  ResetGardenState();
  const GrownGarden grown = GrowGarden(garden, {.lod = garden.lod, .only = only});
  const Totals t = Measure([&] {
    if (only) {
      glCallList(grown.plants.at(*only).list);
    } else {
      DrawGardenContents(grown.garden, grown.Lists());
    }
  });
  ResetGardenState();
  if (t.vertices == 0) return std::nullopt;
  return t.bbox;
}
