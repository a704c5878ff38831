// Test support for the plant generators: a fixture that starts every test
// from the unseeded random sequence and a fresh GL capture, marker callbacks
// that leave a tag in the list they are recorded into and log when they
// run, and readers of the captured calls and of the executed leaves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "plants/detail.h"
#include "render/gl.h"
#include "render/glcapture.h"
#include "render/random.h"

namespace planttest {

// Tags of the marker callbacks. Each marker records glColor3f(tag, 0, 0)
// into the list being compiled, so a list shows which markers it holds (no
// generator or GL state helper issues glColor3f itself).
enum Tag : int { kWood = 11, kLeafMaterial, kLeaf, kShortGrass, kMiddleGrass, kTallGrass };

// One marker run: which marker, and how many random draws had been taken.
struct MarkerRun {
  Tag tag;
  std::uint64_t draws;
};

inline std::vector<MarkerRun>& Runs() {
  static std::vector<MarkerRun> runs;
  return runs;
}

// Runs of one marker.
inline int RunsOf(Tag tag) {
  int n = 0;
  for (const MarkerRun& r : Runs()) n += r.tag == tag ? 1 : 0;
  return n;
}

// Logs the run and records the tag.
inline void Mark(Tag tag) {
  Runs().push_back({tag, RandomDraws()});
  glColor3f(static_cast<float>(tag), 0, 0);
}

// Material callbacks, and the leaf model: its tag, then one point at its
// origin, so every executed leaf is one GL_POINTS primitive.
inline void MarkWood() { Mark(kWood); }
inline void MarkLeafMaterial() { Mark(kLeafMaterial); }
inline void MarkLeaf() {
  Mark(kLeaf);
  glBegin(GL_POINTS);
  glVertex3f(0, 0, 0);
  glEnd();
}

// A fresh random sequence, a fresh capture (list names from 1), no kept
// component bodies and no marker runs.
inline void FreshStart() {
  ResetRandom();
  InstallGLCapture();
  ForgetComponents();
  Runs().clear();
}

class PlantTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshStart(); }
};

// What the readers read: the calls recorded directly in a list (pass its
// id), or any run of captured calls (a block of a list, a saved copy).
struct Calls {
  Calls(GLuint list) : calls(CapturedListCalls(list)) {}
  Calls(const std::vector<CapturedCall>& run) : calls(run) {}
  std::span<const CapturedCall> calls;
};

inline bool Is(const CapturedCall& c, std::string_view name) { return std::string_view(c.name) == name; }

// The call has that name and its first arguments are `leading`.
inline bool Matches(const CapturedCall& c, std::string_view name, std::initializer_list<double> leading) {
  if (!Is(c, name) || static_cast<std::size_t>(c.argCount) < leading.size()) return false;
  int i = 0;
  for (double a : leading)
    if (c.arg(i++) != a) return false;
  return true;
}

// Calls with that name and those first arguments.
inline int Count(Calls in, std::string_view name, std::initializer_list<double> leading = {}) {
  int n = 0;
  for (const CapturedCall& c : in.calls) n += Matches(c, name, leading) ? 1 : 0;
  return n;
}
// Tags a marker recorded.
inline int Count(Calls in, Tag tag) { return Count(in, "glColor3f", {static_cast<double>(tag)}); }
// glCallList(target) calls.
inline int CallsTo(Calls in, GLuint target) { return Count(in, "glCallList", {static_cast<double>(target)}); }

// Index of the first call with that name and those first arguments, or -1.
inline long Find(Calls in, std::string_view name, std::initializer_list<double> leading = {}) {
  for (std::size_t i = 0; i < in.calls.size(); ++i)
    if (Matches(in.calls[i], name, leading)) return static_cast<long>(i);
  return -1;
}
// Index of the first tag the marker recorded, or -1.
inline long Find(Calls in, Tag tag) { return Find(in, "glColor3f", {static_cast<double>(tag)}); }

// Angles of the glRotatef calls about the given axis, in order.
inline std::vector<double> Rotations(Calls in, double x, double y, double z) {
  std::vector<double> angles;
  for (const CapturedCall& c : in.calls)
    if (Is(c, "glRotatef") && c.arg(1) == x && c.arg(2) == y && c.arg(3) == z) angles.push_back(c.arg(0));
  return angles;
}

// A plant list's blocks: each runs from a top-level glPushAttrib to the
// glPopAttrib that closes it (the recursions push no attributes of their
// own; the crowns' pushes stay inside the crown list).
inline std::vector<std::vector<CapturedCall>> PlantBlocks(Calls in) {
  std::vector<std::vector<CapturedCall>> blocks;
  bool inside = false;
  for (const CapturedCall& c : in.calls) {
    if (Is(c, "glPushAttrib")) {
      blocks.emplace_back();
      inside = true;
    } else if (Is(c, "glPopAttrib")) {
      inside = false;
    } else if (inside) {
      blocks.back().push_back(c);
    }
  }
  return blocks;
}

// Same calls with the same arguments (list ids included), in the same order.
inline bool SameCalls(Calls a, Calls b) {
  if (a.calls.size() != b.calls.size()) return false;
  for (std::size_t i = 0; i < a.calls.size(); ++i) {
    const CapturedCall& x = a.calls[i];
    const CapturedCall& y = b.calls[i];
    if (!Is(x, y.name) || x.argCount != y.argCount || x.args != y.args) return false;
  }
  return true;
}

// One call a list is expected to hold: its name and numeric arguments.
struct ExpectedCall {
  const char* name;
  std::vector<double> args;
};

// Exactly these calls, in this order, with these arguments.
inline void ExpectCalls(Calls in, const std::vector<ExpectedCall>& expected) {
  ASSERT_EQ(in.calls.size(), expected.size());
  for (std::size_t i = 0; i < in.calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(in.calls[i].name, expected[i].name);
    ASSERT_EQ(static_cast<std::size_t>(in.calls[i].argCount), expected[i].args.size());
    for (std::size_t k = 0; k < expected[i].args.size(); ++k)
      EXPECT_EQ(in.calls[i].arg(static_cast<int>(k)), expected[i].args[k]);
  }
}

// Executes `list` from the identity and checks that it leaves the matrix and
// attribute stacks as it found them.
inline void ExpectBalanced(GLuint list) {
  ExecuteCapturedList(list);
  EXPECT_EQ(CapturedStackDepth(GL_MODELVIEW), 1);
  EXPECT_EQ(CapturedAttribStackDepth(), 0);
  const CaptureMatrix m = CapturedMatrix(GL_MODELVIEW);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[static_cast<std::size_t>(i)], (i % 5 == 0) ? 1.0f : 0.0f);
}

// Where the leaves of the last executed list stand: one point per leaf
// model run.
inline std::vector<CapturedVertex> ExecutedLeaves() {
  std::vector<CapturedVertex> leaves;
  for (const CapturedPrimitive& p : CapturedPrimitives())
    if (p.mode == GL_POINTS) leaves.push_back(CapturedVertices()[p.first]);
  return leaves;
}

// Skips `n` draws of the live sequence (replaying what a generator drew).
inline void SkipDraws(int n) {
  for (int i = 0; i < n; ++i) static_cast<void>(Random());
}

// The next draw of the live sequence as Random·k + b, the way the
// generators hand it to glRotatef: evaluated in double, rounded once to
// single. The rounding goes through a volatile: GCC 12's vectoriser has been
// seen dropping a float round trip when two of these fill an initializer
// list.
inline double NextAngle(double k, double b) {
  volatile float rounded = static_cast<float>(static_cast<double>(Random()) * k + b);
  return static_cast<double>(rounded);
}

// Distance of a vertex from the y axis.
inline double RadiusY(const CapturedVertex& v) { return std::hypot(v.x, v.z); }

}  // namespace planttest
