/*
 * Exercises the GL capture layer that InstallGLCapture puts into the GLDispatch table. Each test
 * issues ordinary GL and GLU calls, then reads back through the Captured* accessors what the
 * capture kept: the call log, compiled display lists, matrix and attribute stacks, light and
 * material state, textures, and the world-space vertices and primitives emitted at glEnd. The
 * fixture reinstalls the capture before every test, so name counters restart at 1. Many
 * expectations depend on call order: state is taken at glBegin, list contents are fixed when the
 * list is compiled, and light positions use the matrix in force when the call runs.
 */
#include "render/glcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "render/gl.h"

namespace {

// Fixture shared by every test here, so each starts from a freshly installed capture.
class GLCapture : public ::testing::Test {
 protected:
  // Reinstalling resets the capture; tests rely on this, for example glGenLists(3) returning 1 and
  // glGenTextures handing out 1 and 2.
  void SetUp() override { InstallGLCapture(); }
  // Turns logging and geometry keeping back on, so a test that switches them off
  // (SetCaptureGeometry(false) below) does not change what later tests see.
  void TearDown() override {
    SetCaptureLogging(true);
    SetCaptureGeometry(true);
  }
};

// Element (row, col) of a column-major matrix.
float At(const CaptureMatrix& m, int row, int col) { return m.m[static_cast<std::size_t>(col * 4 + row)]; }

// Takes the expected matrix row by row, as it reads on paper, and compares it through At, so the
// column-major storage stays hidden; a translation's x is rows[0][3], which is m.m[12].
void ExpectMatrixNear(const CaptureMatrix& m, const std::array<std::array<double, 4>, 4>& rows, double tol = 1e-6) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(At(m, r, c), rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], tol)
          << "row " << r << " col " << c;
}

// One GL_TRIANGLES primitive of three vertices: (0,0,0), (1,0,0), (0,1,0). Several tests rely on
// vertex 1 being (1,0,0) to check where a transform put it.
void Triangle() {
  glBegin(GL_TRIANGLES);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 0, 0);
  glVertex3f(0, 1, 0);
  glEnd();
}

TEST_F(GLCapture, InstallFillsEveryEntryOfTheTable) {
  // The table is a plain struct of function pointers; none may stay null.
  constexpr std::size_t n = sizeof(GLDispatchTable) / sizeof(void (*)());
  // Copies the table into an array of function pointers, which works only while every member of
  // GLDispatchTable is a pointer of the same size.
  std::array<void (*)(), n> entries{};
  std::memcpy(entries.data(), &GLDispatch, sizeof(GLDispatchTable));
  for (std::size_t i = 0; i < n; ++i) EXPECT_NE(entries[i], nullptr) << "entry " << i;
  EXPECT_TRUE(GLCaptureInstalled());
  // The renderer string shows that the capture, not some other GL, answers queries.
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "garden GL capture");
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(GLCapture, NestedListsReplayUnderTheCallersMatrixAndCountExecutions) {
  // One glGenLists(2) call reserves two consecutive names; the second one is the plant list.
  const GLuint leaf = glGenLists(2);
  const GLuint plant = leaf + 1;
  glNewList(leaf, GL_COMPILE);
  Triangle();
  glEndList();
  glNewList(plant, GL_COMPILE);
  glCallList(leaf);
  glPushMatrix();
  glTranslatef(10, 0, 0);
  glCallList(leaf);
  glPopMatrix();
  glCallList(0);    // draws nothing
  glCallList(999);  // unknown: draws nothing
  glEndList();
  EXPECT_TRUE(CapturedVertices().empty()) << "compiling emits nothing";

  // Size of the log before the replay, to show that ExecuteCapturedList appends nothing to it.
  const std::size_t logged = CaptureLog().size();
  ExecuteCapturedList(plant, [] {
    CaptureMatrix m;
    // In column-major order, index 13 is row 1, column 3: the y part of the translation column.
    m.m[13] = 5;  // translate by (0, 5, 0)
    return m;
  }());
  EXPECT_EQ(CaptureLog().size(), logged) << "replay does not log";

  // Two primitives, one for each glCallList(leaf); the calls to list 0 and list 999 add none.
  ASSERT_EQ(CapturedPrimitives().size(), 2u);
  ASSERT_EQ(CapturedVertices().size(), 6u);
  for (const CapturedPrimitive& p : CapturedPrimitives()) {
    EXPECT_EQ(p.mode, GL_TRIANGLES);
    EXPECT_EQ(p.count, 3u);
    EXPECT_EQ(p.list, leaf) << "primitives name the innermost list";
  }
  const CapturedVertex& second = CapturedVertices()[4];  // (1,0,0) of the second copy
  // The second leaf copy runs under the base (0,5,0) plus the pushed translate(10,0,0), so its
  // vertex (1,0,0) ends at (11,5,0).
  EXPECT_FLOAT_EQ(second.x, 11);
  EXPECT_FLOAT_EQ(second.y, 5);
  EXPECT_EQ(CapturedListExecutions(plant), 1u);
  EXPECT_EQ(CapturedListExecutions(leaf), 2u);
  EXPECT_EQ(CapturedListExecutions(999), 0u);
  // The list's push and pop balance, so the replay leaves the modelview stack at its bottom entry.
  EXPECT_EQ(CapturedStackDepth(GL_MODELVIEW), 1);

  // Counters restart at zero. Each plant call runs leaf twice, so two glCallList(plant) calls give
  // 4.
  ClearListExecutions();
  glCallList(plant);
  glCallList(plant);
  EXPECT_EQ(CapturedListExecutions(leaf), 4u);
}

TEST_F(GLCapture, CompileRecordsWhatGLCompilesAndRunsTheRestAtOnce) {
  const GLuint list = glGenLists(1);
  // Empties the log so that expected[0] lines up with glNewList.
  ClearCaptureLog();
  glNewList(list, GL_COMPILE);
  glRotatef(30, 0, 1, 0);
  GLuint tex = 0;
  glGenTextures(1, &tex);  // executes now, is not recorded
  glBindTexture(GL_TEXTURE_2D, tex);
  const GLuint inner = glGenLists(1);  // executes now
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // client state: executes now
  glEnable(GL_ALPHA_TEST);
  glEndList();

  // The log holds every call in issue order, with the list each went into.
  const std::vector<std::pair<std::string, GLuint>> expected{
      {"glNewList", 0},    {"glRotatef", list}, {"glGenTextures", 0}, {"glBindTexture", list},
      {"glGenLists", 0},   {"glPixelStorei", 0}, {"glEnable", list},  {"glEndList", 0}};
  ASSERT_EQ(CaptureLog().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(CaptureLog()[i].name, expected[i].first) << i;
    EXPECT_EQ(CaptureLog()[i].list, expected[i].second) << i;
  }
  // The two logged arguments are the count and the name that glGenTextures wrote back, not the
  // client pointer.
  EXPECT_EQ(CaptureLog()[2].argCount, 2);
  EXPECT_EQ(CaptureLog()[2].arg(1), tex) << "glGenTextures logs the names it returned";

  // Compiled calls did not change the state; the immediate ones did.
  EXPECT_EQ(CapturedBoundTexture(), 0u);
  EXPECT_FALSE(CapturedIsEnabled(GL_ALPHA_TEST));
  // The rotation was only compiled, so modelview element (0,0) is still the identity's 1.
  EXPECT_FLOAT_EQ(At(CapturedMatrix(GL_MODELVIEW), 0, 0), 1);
  EXPECT_TRUE(CapturedListExists(inner));
  EXPECT_NE(inner, list);
  EXPECT_EQ(CapturedState().pixelStore.at(GL_UNPACK_ALIGNMENT), 1);

  // Only rotate, bind and enable went into the list; the three immediate calls left it untouched.
  const auto& calls = CapturedListCalls(list);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_STREQ(calls[0].name, "glRotatef");
  EXPECT_EQ(calls[0].arg(0), 30);
  EXPECT_STREQ(calls[2].name, "glEnable");

  // Replaying applies the three recorded calls to the live state.
  glCallList(list);
  EXPECT_EQ(CapturedBoundTexture(), tex);
  EXPECT_TRUE(CapturedIsEnabled(GL_ALPHA_TEST));
  // A 30-degree turn about y puts sin(30°) = 0.5 at row 0, column 2.
  EXPECT_NEAR(At(CapturedMatrix(GL_MODELVIEW), 0, 2), std::sin(30 * M_PI / 180), 1e-6);
}

// Values the calls below point at; a scalar parameter passed through a vector
// entry point gets a single float, so reading more would overrun it.
const GLfloat kOne = 45;
// Three floats for a spot direction, which fills light, pname and three values, so five logged
// arguments.
const GLfloat kDirection[3]{0, 0, -1};
// Four floats for colour-like parameters and for a light position with w = 1.
const GLfloat kFour[4]{0.1f, 0.2f, 0.3f, 1};
// Column-major translation by (7,8,9); entries 12 to 14 hold the offset.
const GLfloat kMatrix[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
// One RGBA texel of zero bytes, passed to glTexImage2D only as the pixel source.
const std::uint8_t kPixel[4]{};

TEST_F(GLCapture, PointerArgumentsAreExpandedAsFarAsTheParameterReaches) {
  // argCount is how many values the log holds for the call, and last is the value expected in the
  // final one.
  struct Case {
    const char* name;
    void (*issue)();
    int argCount;
    double last;
  };
  // Worked counts: GL_SPOT_CUTOFF takes one float, so light, pname and 45 make 3;
  // GL_SPOT_DIRECTION makes 2+3 = 5; GL_AMBIENT makes 2+4 = 6. glMultMatrixf logs its 16 values,
  // the last being kMatrix[15] = 1. glTexImage2D logs 8 values ending at the type, so its pixel
  // pointer is not among them.
  const Case cases[] = {
      {"glLightfv", [] { glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &kOne); }, 3, 45},
      {"glLightfv", [] { glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, kDirection); }, 5, -1},
      {"glLightfv", [] { glLightfv(GL_LIGHT0, GL_AMBIENT, kFour); }, 6, 1},
      {"glMaterialfv", [] { glMaterialfv(GL_FRONT, GL_SHININESS, &kOne); }, 3, 45},
      {"glLightModelfv", [] { glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, &kOne); }, 2, 45},
      {"glLightModelfv", [] { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kFour); }, 5, 1},
      {"glMultMatrixf", [] { glMultMatrixf(kMatrix); }, 16, 1},
      {"glTexImage2D", [] { glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kPixel); }, 8,
       GL_UNSIGNED_BYTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.issue();
    // The call just issued is the newest entry of the log.
    const CapturedCall& call = CaptureLog().back();
    EXPECT_STREQ(call.name, c.name);
    EXPECT_EQ(call.argCount, c.argCount);
    // arg returns a double; both sides are cut to float because the expanded values came from
    // GLfloat.
    EXPECT_FLOAT_EQ(static_cast<float>(call.arg(call.argCount - 1)), static_cast<float>(c.last));
  }
  EXPECT_EQ(CapturedLightState(0).spotCutoff, 45);
  EXPECT_EQ(CapturedMaterialState(GL_FRONT).shininess, 45);
  EXPECT_TRUE(CapturedState().lightModelTwoSide);
  // Multiplying kMatrix into the identity leaves the translation (7,8,9), so row 1, column 3 reads
  // 8.
  EXPECT_FLOAT_EQ(At(CapturedMatrix(GL_MODELVIEW), 1, 3), 8);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(GLCapture, CompileAndExecuteRunsWhileRecording) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE_AND_EXECUTE);
  glTranslatef(1, 2, 3);
  Triangle();
  glEndList();
  EXPECT_EQ(CapturedVertices().size(), 3u);
  // The translate(1,2,3) ran at once, so the first vertex (0,0,0) landed at z = 3.
  EXPECT_FLOAT_EQ(CapturedVertices()[0].z, 3);
  EXPECT_EQ(CapturedPrimitives()[0].list, 0u) << "executed directly, not from a list";
  // Six recorded calls: translate, glBegin, three vertices, glEnd; glNewList and glEndList are not
  // among them.
  EXPECT_EQ(CapturedListCalls(list).size(), 6u);
}

TEST_F(GLCapture, ListNamesAreFreshAndNeverReused) {
  // A count of zero or less reserves nothing and returns 0.
  EXPECT_EQ(glGenLists(0), 0u);
  EXPECT_EQ(glGenLists(-1), 0u);
  const GLuint a = glGenLists(3);
  // A fresh capture starts naming lists at 1, so this reserves 1, 2 and 3.
  EXPECT_EQ(a, 1u);
  glNewList(50, GL_COMPILE);  // a name the program chose itself
  glEndList();
  glDeleteLists(a, 3);
  // Deleted names stop being lists.
  EXPECT_FALSE(glIsList(a + 1));
  const GLuint b = glGenLists(1);
  // New names come after the highest name seen so far, here 50, rather than reusing 1 to 3.
  EXPECT_GT(b, 50u);
  // glGenLists reserves the name, so glIsList is true before any glNewList for it.
  EXPECT_TRUE(glIsList(b));
}

TEST_F(GLCapture, ListCallingItselfStopsAtTheNestingLimit) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glTranslatef(1, 0, 0);
  glCallList(list);
  glEndList();
  glCallList(list);
  // Replay stops at 64 nested executions. Each one adds a translate of 1 in x, so the x offset
  // ends at 64.
  EXPECT_EQ(CapturedListExecutions(list), 64u);
  EXPECT_FLOAT_EQ(At(CapturedMatrix(GL_MODELVIEW), 0, 3), 64);
}

TEST_F(GLCapture, AttribStackRestoresLightingAndEnables) {
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat red[]{1, 0, 0, 1};
  // Saves the lighting and enable groups; everything changed below, up to glPopAttrib, falls
  // within them.
  glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHT0);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);
  glShadeModel(GL_FLAT);
  glEnable(GL_ALPHA_TEST);
  EXPECT_TRUE(CapturedState().lightModelTwoSide);
  EXPECT_EQ(CapturedAttribStackDepth(), 1);
  glPopAttrib();

  EXPECT_FALSE(CapturedState().lightModelTwoSide);
  EXPECT_TRUE(CapturedIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(CapturedIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(CapturedLightState(0).enabled);
  // GL's default diffuse for light 0 is white, and for materials it is (0.8, 0.8, 0.8, 1); the pop
  // brings both back.
  EXPECT_EQ(CapturedLightState(0).diffuse, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(CapturedMaterialState(GL_BACK).diffuse, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(CapturedState().shadeModel, GL_SMOOTH);

  // Only the groups named are restored.
  glPushAttrib(GL_CURRENT_BIT);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glColor3f(0, 1, 0);
  glPopAttrib();
  EXPECT_TRUE(CapturedState().lightModelTwoSide);
  EXPECT_EQ(CapturedState().color, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(GLCapture, EachAttribGroupRestoresItsOwnStateOnly) {
  struct Case {
    const char* what;
    GLbitfield mask;
    void (*change)();
    // Folds the state a group covers into one number, so that a single comparison shows whether
    // any of it changed.
    double (*probe)();
  };
  const Case cases[] = {
      {"depth", GL_DEPTH_BUFFER_BIT, [] { glDepthFunc(GL_ALWAYS); glDepthMask(GL_FALSE); },
       [] { return double(CapturedState().depthFunc) + CapturedState().depthMask; }},
      {"alpha test", GL_COLOR_BUFFER_BIT, [] { glEnable(GL_ALPHA_TEST); glAlphaFunc(GL_GREATER, 0.4f); },
       [] { return double(CapturedState().alphaFunc) + CapturedIsEnabled(GL_ALPHA_TEST); }},
      {"blend", GL_COLOR_BUFFER_BIT, [] { glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); },
       [] { return double(CapturedState().blendSrc) + CapturedIsEnabled(GL_BLEND); }},
      {"culling", GL_POLYGON_BIT, [] { glCullFace(GL_FRONT); glFrontFace(GL_CW); glEnable(GL_CULL_FACE); },
       [] {
         const auto st = CapturedState();
         return double(st.cullFaceMode + st.frontFace) + CapturedIsEnabled(GL_CULL_FACE);
       }},
      {"texture", GL_TEXTURE_BIT, [] { glBindTexture(GL_TEXTURE_2D, 5); glEnable(GL_TEXTURE_2D); },
       [] { return double(CapturedBoundTexture()) + CapturedIsEnabled(GL_TEXTURE_2D); }},
      {"transform", GL_TRANSFORM_BIT, [] { glMatrixMode(GL_PROJECTION); glEnable(GL_NORMALIZE); },
       [] { return double(CapturedState().matrixMode) + CapturedIsEnabled(GL_NORMALIZE); }},
      {"viewport", GL_VIEWPORT_BIT, [] { glViewport(0, 0, 800, 600); },
       [] { return double(CapturedState().viewport[2]); }},
      {"hint", GL_HINT_BIT, [] { glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST); },
       [] { return double(CapturedState().hints.at(GL_POLYGON_SMOOTH_HINT)); }},
      {"point", GL_POINT_BIT, [] { glPointSize(3); }, [] { return double(CapturedState().pointSize); }},
      {"current", GL_CURRENT_BIT, [] { glColor3f(0, 0, 1); glNormal3f(1, 0, 0); glTexCoord2f(2, 2); },
       [] { return double(CapturedState().color[0] + CapturedState().normal[0] + CapturedState().texCoord[0]); }},
      {"shade model", GL_LIGHTING_BIT, [] { glShadeModel(GL_FLAT); },
       [] { return double(CapturedState().shadeModel); }},
      {"light position", GL_LIGHTING_BIT,
       [] {
         // A light position depends on the modelview in force, so the case changes both;
         // GL_LIGHTING_BIT restores the stored position, not the matrix.
         glLoadIdentity();
         glTranslatef(0, 0, 3);
         glLightfv(GL_LIGHT0, GL_POSITION, kFour);
       },
       [] { return double(CapturedLightState(0).position[2]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh capture, so before does not carry state left over by an
    // earlier case.
    InstallGLCapture();
    const double before = c.probe();
    glPushAttrib(c.mask);
    c.change();
    const double changed = c.probe();
    // ASSERT stops the case if the probe cannot see the change, since the restore checks would
    // then pass without testing anything.
    ASSERT_NE(changed, before);
    glPopAttrib();
    EXPECT_EQ(c.probe(), before) << "restored by its own group";

    // Pushes every other group. GL_ENABLE_BIT is left out as well, because flags such as
    // GL_ALPHA_TEST belong to the enable group too and restoring them would undo part of the
    // change.
    glPushAttrib(GL_ALL_ATTRIB_BITS & ~c.mask & ~GL_ENABLE_BIT);
    c.change();
    glPopAttrib();
    EXPECT_EQ(c.probe(), changed) << "left alone by the other groups";
  }
}

TEST_F(GLCapture, StackOverflowAndUnderflowAreIgnored) {
  struct Case {
    GLenum mode;
    int capacity;
  };
  // Capacities: 32 entries for modelview and 2 for projection.
  for (const Case c : {Case{GL_MODELVIEW, 32}, Case{GL_PROJECTION, 2}}) {
    glMatrixMode(c.mode);
    // Marks the bottom matrix with an x offset of 1, so the underflow check can see that it
    // survived.
    glTranslatef(1, 0, 0);
    // Five pushes beyond capacity; the extra ones must change nothing but the error flag.
    for (int i = 0; i < c.capacity + 5; ++i) glPushMatrix();
    EXPECT_EQ(CapturedStackDepth(c.mode), c.capacity);
    EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
    for (int i = 0; i < c.capacity + 5; ++i) glPopMatrix();
    EXPECT_EQ(CapturedStackDepth(c.mode), 1);
    // The overflow error was read and cleared above, so the underflow is the error reported now.
    EXPECT_EQ(glGetError(), GL_STACK_UNDERFLOW);
    EXPECT_FLOAT_EQ(At(CapturedMatrix(c.mode), 0, 3), 1) << "the bottom matrix survives";
  }
  // Twenty pushes against an attribute stack that holds 16.
  for (int i = 0; i < 20; ++i) glPushAttrib(GL_ENABLE_BIT);
  EXPECT_EQ(CapturedAttribStackDepth(), 16);
  for (int i = 0; i < 20; ++i) glPopAttrib();
  EXPECT_EQ(CapturedAttribStackDepth(), 0);
  // The later underflow is not reported while the earlier overflow has not been read.
  EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW) << "the first error is kept until read";
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(GLCapture, LightPositionTakesTheModelViewInForceWhenTheCallRuns) {
  const GLfloat pos[]{-10, 10, 0, 0.1f};
  // Issued directly under a translation: stored in eye coordinates.
  glTranslatef(0, 0, -5);
  // The position has w = 0.1, so the translation adds -5 × 0.1 = -0.5 to z, and x and y stay put.
  glLightfv(GL_LIGHT0, GL_POSITION, pos);
  EXPECT_EQ(CapturedLightState(0).position, (std::array<float, 4>{-10, 10, -0.5f, 0.1f}));
  // Light, pname and the four position values: six logged arguments.
  EXPECT_EQ(CaptureLog().back().argCount, 6);
  EXPECT_FLOAT_EQ(static_cast<float>(CaptureLog().back().arg(5)), 0.1f);

  // Recorded in a list under one matrix, replayed under another: the
  // replay-time matrix counts.
  const GLuint list = glGenLists(1);
  // This rotation is in force while compiling, but it is not the one the replay uses.
  glLoadIdentity();
  glRotatef(90, 0, 0, 1);
  glNewList(list, GL_COMPILE);
  glLightfv(GL_LIGHT1, GL_POSITION, pos);
  glEndList();
  CaptureMatrix shift;
  // Index 12 is row 0, column 3 in column-major order.
  shift.m[12] = 100;  // translate x by 100
  ExecuteCapturedList(list, shift);
  const auto replayed = CapturedLightState(1).position;
  // x = -10 + 100 × 0.1 = 0; y = 10 because the shift has no y part; w is kept as given.
  EXPECT_NEAR(replayed[0], 0, 1e-6) << "-10 + 100 * 0.1";
  EXPECT_EQ(replayed[1], 10);
  EXPECT_EQ(replayed[3], 0.1f);

  // A rotation turns a directional light too.
  glLoadIdentity();
  glRotatef(90, 0, 0, 1);
  const GLfloat dir[]{1, 0, 0, 0};
  glLightfv(GL_LIGHT2, GL_POSITION, dir);
  const auto p = CapturedLightState(2).position;
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  EXPECT_EQ(p[3], 0);
}

TEST_F(GLCapture, RotationAboutAnyAxis) {
  // cos and sin of 30 degrees, used in the expected single-axis rotations.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  struct Case {
    float angle, x, y, z;
    std::array<std::array<double, 4>, 4> rows;
  };
  const Case cases[] = {
      // 120 degrees about (1,1,1) carries x to y, y to z and z to x.
      {120, 1, 1, 1, {{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}},
      // The axis is normalised first.
      {120, 5, 5, 5, {{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}},
      {30, 0, 0, 1, {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {30, 0, -2, 0, {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}}},
      {30, 1, 0, 0, {{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}}},
      // A zero axis leaves the matrix as it was.
      {30, 0, 0, 0, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.angle << " about " << k.x << "," << k.y << "," << k.z);
    // Each case starts from the identity, so the expected matrix is the rotation alone.
    glLoadIdentity();
    glRotatef(k.angle, k.x, k.y, k.z);
    ExpectMatrixNear(CapturedMatrix(GL_MODELVIEW), k.rows);
  }
}

TEST_F(GLCapture, ProjectionMatrices) {
  glMatrixMode(GL_PROJECTION);
  // f is the cotangent of half the field of view. The 800/600 aspect scales x by f × 600/800. The
  // z row holds -(far+near)/(far-near) = -100.1/99.9 and -2·far·near/(far-near) = -20/99.9.
  gluPerspective(45, 800.0 / 600.0, 0.1, 100);
  const double f = 1 / std::tan(22.5 * M_PI / 180);
  ExpectMatrixNear(CapturedMatrix(GL_PROJECTION),
                   {{{f * 600 / 800, 0, 0, 0}, {0, f, 0, 0}, {0, 0, -100.1 / 99.9, -20 / 99.9}, {0, 0, -1, 0}}}, 1e-5);
  EXPECT_FLOAT_EQ(At(CapturedMatrix(GL_MODELVIEW), 2, 2), 1) << "only the current mode's matrix changes";

  glLoadIdentity();
  // 2/(right-left) = 0.5, 2/(top-bottom) = 1/1.5, -2/(far-near) = -0.5; the box is centred, so the
  // translation column is zero.
  glOrtho(-2, 2, -1.5, 1.5, -2, 2);
  ExpectMatrixNear(CapturedMatrix(GL_PROJECTION),
                   {{{0.5, 0, 0, 0}, {0, 1 / 1.5, 0, 0}, {0, 0, -0.5, 0}, {0, 0, 0, 1}}});

  glLoadIdentity();
  // 2·near/(right-left) = 1, -(far+near)/(far-near) = -2, -2·far·near/(far-near) = -3.
  glFrustum(-1, 1, -1, 1, 1, 3);
  ExpectMatrixNear(CapturedMatrix(GL_PROJECTION), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}}});

  // Degenerate boxes are rejected and change nothing.
  glLoadIdentity();
  // Aspect 0, then left equal to right, then near 0: each call is rejected and leaves the identity
  // in place.
  gluPerspective(45, 0, 0.1, 100);
  glOrtho(1, 1, 0, 1, 0, 1);
  glFrustum(-1, 1, -1, 1, 0, 1);
  ExpectMatrixNear(CapturedMatrix(GL_PROJECTION), {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
}

TEST_F(GLCapture, VerticesAreEmittedInWorldSpaceWithInverseTransposeNormals) {
  // The modelview becomes T(1,2,3)·S(2,1,1), so (1,1,1) maps to (2,1,1) + (1,2,3) = (3,3,4).
  glTranslatef(1, 2, 3);
  glScalef(2, 1, 1);
  glColor4f(0.5f, 0.25f, 1, 0.75f);
  glTexCoord2f(0.5f, -1);
  glNormal3f(1, 1, 0);
  // Colour, texture coordinate and normal set before glBegin are copied into every vertex that
  // follows.
  glBegin(GL_POINTS);
  glVertex3f(1, 1, 1);
  // glVertex2f gives z = 0, so (-1,0) maps to (-2,0,0) + (1,2,3) = (-1,2,3).
  glVertex2f(-1, 0);
  glEnd();
  ASSERT_EQ(CapturedVertices().size(), 2u);
  const CapturedVertex& v = CapturedVertices()[0];
  EXPECT_FLOAT_EQ(v.x, 3);
  EXPECT_FLOAT_EQ(v.y, 3);
  EXPECT_FLOAT_EQ(v.z, 4);
  // Under a stretch along x a surface normal leans away from x: (1/2, 1, 0).
  EXPECT_FLOAT_EQ(v.nx, 0.5f);
  EXPECT_FLOAT_EQ(v.ny, 1);
  EXPECT_FLOAT_EQ(v.nz, 0);
  EXPECT_EQ(v.s, 0.5f);
  EXPECT_EQ(v.t, -1);
  EXPECT_EQ(v.a, 0.75f);
  EXPECT_FLOAT_EQ(CapturedVertices()[1].x, -1);
  EXPECT_FLOAT_EQ(CapturedVertices()[1].z, 3);

  // glBegin inside glBegin and glEnd alone are ignored.
  glBegin(GL_LINES);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0);
  glEnd();
  glEnd();
  // The nested glBegin was dropped, so the open GL_LINES primitive took the single vertex, and the
  // second glEnd had nothing to close.
  ASSERT_EQ(CapturedPrimitives().size(), 2u);
  EXPECT_EQ(CapturedPrimitives()[1].mode, GL_LINES);
  EXPECT_EQ(CapturedPrimitives()[1].count, 1u);
  EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
}

TEST_F(GLCapture, PrimitivesKeepTheStateInForceAtBegin) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  const GLuint leaf = glGenLists(1);
  // The list changes state between its two triangles, so each primitive has to carry the state in
  // force at its own glBegin.
  glNewList(leaf, GL_COMPILE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glDisable(GL_CULL_FACE);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.4f);
  glPointSize(3);
  Triangle();
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  Triangle();
  glEndList();
  glCallList(leaf);

  ASSERT_EQ(CapturedPrimitives().size(), 2u);
  // The first triangle sees what the list set before it: two-sided lighting, alpha test GREATER
  // 0.4, culling off, point size 3. It also sees the texture, texturing and lighting set before
  // the list ran.
  const CapturedPrimitive& thin = CapturedPrimitives()[0];
  EXPECT_EQ(thin.texture, tex);
  EXPECT_TRUE(thin.texture2D);
  EXPECT_TRUE(thin.lighting);
  EXPECT_TRUE(thin.twoSide);
  EXPECT_TRUE(thin.alphaTest);
  EXPECT_EQ(thin.alphaFunc, GL_GREATER);
  EXPECT_FLOAT_EQ(thin.alphaRef, 0.4f);
  EXPECT_FALSE(thin.cullFace);
  EXPECT_EQ(thin.pointSize, 3);
  const CapturedPrimitive& solid = CapturedPrimitives()[1];
  EXPECT_FALSE(solid.twoSide);
  EXPECT_FALSE(solid.alphaTest);
  EXPECT_TRUE(solid.cullFace);

  // Counting without keeping the geometry.
  SetCaptureGeometry(false);
  // With geometry keeping off, the counters still advance: two triangles of three vertices make 6.
  ClearCapturedGeometry();
  glCallList(leaf);
  EXPECT_TRUE(CapturedVertices().empty());
  EXPECT_EQ(CapturedVertexCount(), 6u);
  EXPECT_EQ(CapturedPrimitiveCount(), 2u);
}

// A sink takes each primitive at its glEnd, with the same state and
// vertices as the kept geometry would hold, and nothing piles up.
TEST_F(GLCapture, ASinkTakesEachPrimitiveInsteadOfKeepingIt) {
  const GLuint leaf = glGenLists(2);
  const GLuint plant = leaf + 1;
  glNewList(leaf, GL_COMPILE);
  // A strip of five vertices with texture coordinates s = 0, 0.25, ... 1.
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 5; ++i) {
    glNormal3f(0, 0, 1);
    glTexCoord2f(0.25f * i, 1);
    glVertex3f(static_cast<float>(i), static_cast<float>(i % 2), 0);
  }
  glEnd();
  glEndList();
  // Leaf, then alpha test on, a shift of 3 in x, leaf again and a triangle: 3 primitives with 5 +
  // 5 + 3 = 13 vertices.
  glNewList(plant, GL_COMPILE);
  glCallList(leaf);
  glEnable(GL_ALPHA_TEST);
  glTranslatef(3, 0, 0);
  glCallList(leaf);
  Triangle();
  glEndList();

  ExecuteCapturedList(plant);
  // Copies are kept because the next replay, with the sink set, leaves the stored geometry empty.
  const std::vector<CapturedPrimitive> kept = CapturedPrimitives();
  const std::vector<CapturedVertex> keptVertices = CapturedVertices();
  ASSERT_EQ(kept.size(), 3u);

  std::vector<CapturedPrimitive> sunk;
  std::vector<CapturedVertex> sunkVertices;
  // The sink gets each primitive with a span of its own vertices, so first is 0 within that span
  // and the span length equals count.
  SetCapturePrimitiveSink([&](const CapturedPrimitive& p, std::span<const CapturedVertex> v) {
    EXPECT_EQ(p.first, 0u);
    EXPECT_EQ(v.size(), p.count);
    sunk.push_back(p);
    sunkVertices.insert(sunkVertices.end(), v.begin(), v.end());
  });
  // The first run enabled alpha test partway through, so it is switched off again to start the
  // second run as the first one began.
  glDisable(GL_ALPHA_TEST);
  ExecuteCapturedList(plant);
  EXPECT_TRUE(CapturedPrimitives().empty());
  EXPECT_TRUE(CapturedVertices().empty());
  EXPECT_EQ(CapturedPrimitiveCount(), 3u) << "still counted";
  EXPECT_EQ(CapturedVertexCount(), 13u);
  ASSERT_EQ(sunk.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(sunk[i].mode, kept[i].mode);
    EXPECT_EQ(sunk[i].count, kept[i].count);
    EXPECT_EQ(sunk[i].alphaTest, kept[i].alphaTest) << i;
    EXPECT_EQ(sunk[i].list, kept[i].list);
  }
  ASSERT_EQ(sunkVertices.size(), keptVertices.size());
  for (std::size_t i = 0; i < keptVertices.size(); ++i) {
    // Compared byte for byte, so every field of each vertex has to match what keeping would have
    // stored.
    EXPECT_EQ(std::memcmp(&sunkVertices[i], &keptVertices[i], sizeof(CapturedVertex)), 0) << "vertex " << i;
  }

  // Without the sink the geometry is kept again.
  SetCapturePrimitiveSink({});
  ExecuteCapturedList(plant);
  EXPECT_EQ(CapturedPrimitives().size(), 3u);
}

TEST_F(GLCapture, TextureUploadsKeepSizeFormatAndPixelsWithoutRowPadding) {
  GLuint tex[2]{};
  glGenTextures(2, tex);
  // A fresh capture hands out texture names from 1.
  EXPECT_EQ(tex[0], 1u);
  EXPECT_EQ(tex[1], 2u);
  // 3 x 2 RGB bytes: 9 bytes a row, padded to 12 under the default alignment of 4.
  const std::vector<std::uint8_t> padded{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
                                         10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
  const std::vector<std::uint8_t> tight{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  glBindTexture(GL_TEXTURE_2D, tex[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, padded.data());
  const CapturedTexture* t = CapturedTextureInfo(tex[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  EXPECT_EQ(t->internalFormat, 3);
  EXPECT_EQ(t->format, GL_RGB);
  // The two 0xEE pad bytes at the end of each row are dropped, leaving 18 tightly packed bytes.
  EXPECT_EQ(t->pixels, tight);
  EXPECT_EQ(t->params.at(GL_TEXTURE_MIN_FILTER), static_cast<GLint>(GL_LINEAR));
  EXPECT_EQ(t->levels, 1);
  EXPECT_FALSE(t->mipmaps);

  // With alignment 1 the rows are read back to back; mipmaps define the chain.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, tex[1]);
  // gluBuild2DMipmaps returns 0 on success. With alignment 1 the tight data is read as it stands.
  EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 3, 2, GL_BGR, GL_UNSIGNED_BYTE, tight.data()), 0);
  t = CapturedTextureInfo(tex[1]);
  EXPECT_EQ(t->pixels, tight);
  EXPECT_TRUE(t->mipmaps);
  EXPECT_EQ(t->levels, 2);  // 3x2 and 1x1
  // A zero width is rejected with a nonzero result.
  EXPECT_NE(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 0, 2, GL_BGR, GL_UNSIGNED_BYTE, tight.data()), 0);

  // A list keeps the pixels as they were when it was compiled.
  std::vector<std::uint8_t> rgba{1, 2, 3, 4};
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  // Texture 7 was never handed out by glGenTextures; binding it inside the list takes the name.
  glBindTexture(GL_TEXTURE_2D, 7);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glEndList();
  // Compiling neither binds nor uploads, so texture 7 does not exist yet.
  EXPECT_EQ(CapturedTextureInfo(7), nullptr);
  // Changing the client buffer after compiling must not reach the copy the list holds.
  rgba[0] = 99;
  glCallList(list);
  ASSERT_NE(CapturedTextureInfo(7), nullptr);
  EXPECT_EQ(CapturedTextureInfo(7)->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  GLuint next = 0;
  glGenTextures(1, &next);
  EXPECT_EQ(next, 8u) << "names taken by glBindTexture are not handed out again";

  glDeleteTextures(1, &next);
  EXPECT_EQ(CapturedTextureInfo(next), nullptr);
  // Deleting a texture that is not bound leaves the binding at 7, set by the list replay.
  glDeleteTextures(1, &tex[1]);
  EXPECT_EQ(CapturedBoundTexture(), 7u);
  glBindTexture(GL_TEXTURE_2D, 7);
  glDeleteTextures(1, std::array<GLuint, 1>{7}.data());
  EXPECT_EQ(CapturedBoundTexture(), 0u) << "deleting the bound texture binds the default one";
}

TEST_F(GLCapture, UnpackAlignmentPadsRowsOnlyWhenComponentsAreSmaller) {
  struct Case {
    GLint alignment;
    GLsizei width;
    GLenum format, type;
    std::size_t rowBytes, stride;  // stored row, client row
  };
  // Worked sizes: RGB bytes, width 3, is 9 bytes a row, padded to 12 under alignment 4. Float
  // luminance, width 3, is 12 bytes, padded to 16 under 8. BGRA bytes, width 2, is already 8
  // bytes, so it gets no padding.
  const Case cases[] = {
      {4, 3, GL_RGB, GL_UNSIGNED_BYTE, 9, 12},
      {1, 3, GL_RGB, GL_UNSIGNED_BYTE, 9, 9},
      {8, 3, GL_LUMINANCE, GL_FLOAT, 12, 16},
      {2, 1, GL_LUMINANCE_ALPHA, GL_SHORT, 4, 4},   // components as large as the alignment
      {8, 2, GL_BGRA, GL_UNSIGNED_BYTE, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " width " << c.width);
    InstallGLCapture();
    // Two client rows, each one stride long.
    std::vector<std::uint8_t> client(2 * c.stride);
    // Each byte holds its own offset, so a stored byte shows where it was read from.
    for (std::size_t i = 0; i < client.size(); ++i) client[i] = static_cast<std::uint8_t>(i);
    glPixelStorei(GL_UNPACK_ALIGNMENT, c.alignment);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.width, 2, 0, c.format, c.type, client.data());
    // After a fresh install the default texture 0 is bound, and the upload goes there.
    const CapturedTexture* t = CapturedTextureInfo(0);
    ASSERT_EQ(t->pixels.size(), 2 * c.rowBytes);
    EXPECT_EQ(t->pixels[0], 0);
    // The first byte of the second stored row came from client offset stride.
    EXPECT_EQ(t->pixels[c.rowBytes], c.stride) << "the second row starts after the padding";
    // The last stored byte is the last pixel byte of the second client row, at offset stride +
    // rowBytes - 1.
    EXPECT_EQ(t->pixels.back(), c.stride + c.rowBytes - 1);
  }
}

TEST_F(GLCapture, QueriesReportTheState) {
  glViewport(0, 0, 800, 600);
  glClearColor(0, 0, 0, 2);  // clamped
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  GLint viewport[4]{};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  GLfloat clear[4]{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // Clear-colour components are clamped to [0, 1], so the alpha of 2 reads back as 1.
  EXPECT_EQ(clear[3], 1);
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(static_cast<GLenum>(depthFunc), GL_LEQUAL);
  GLboolean enabled = GL_TRUE;
  // Depth test starts off.
  glGetBooleanv(GL_DEPTH_TEST, &enabled);
  EXPECT_EQ(enabled, GL_FALSE);
  EXPECT_EQ(CapturedState().hints.at(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  GLdouble mv[16]{};
  glTranslatef(4, 0, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  // Column-major, so the x translation is element 12.
  EXPECT_EQ(mv[12], 4);
  std::vector<std::uint8_t> pixels(2 * 8, 0xAB);
  // Under the default pack alignment of 4, each 6-byte RGB row has a stride of 8. Only the pixel
  // bytes are written, with zeros, and the two pad bytes keep their 0xAB.
  glReadPixels(0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xAB, 0xAB, 0, 0, 0, 0, 0, 0, 0xAB, 0xAB}));
}

TEST_F(GLCapture, DrawArraysEmitsTheArraysAndIsCompiledByValue) {
  std::vector<float> xyz{0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, xyz.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  // Compiling glDrawArrays reads the enabled arrays at that moment and stores the values.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEndList();
  xyz[3] = 50;  // the list kept the values read at compile time
  glCallList(list);
  ASSERT_EQ(CapturedVertices().size(), 3u);
  // The replay still sees x = 1 from compile time, not the later 50; the normal array gives nz =
  // 1.
  EXPECT_EQ(CapturedVertices()[1].x, 1);
  EXPECT_EQ(CapturedVertices()[1].nz, 1);
}

// glDrawElements emits the vertices its indices name, from buffer objects
// (offsets) or from memory, in each index type; an index list reaching past
// its buffer is an invalid operation that draws nothing.
TEST_F(GLCapture, DrawElementsEmitsTheIndexedVertices) {
  // Interleaved rows of eight floats, 32 bytes each: position at offset 0, normal at 12, texture
  // coordinate at 24.
  const std::vector<float> vertices{0, 0, 0, 0, 0, 1, 0, 0,   // x y z  nx ny nz  s t
                                    1, 0, 0, 0, 0, 1, 1, 0,
                                    0, 1, 0, 0, 0, 1, 0, 1,
                                    1, 1, 0, 0, 0, 1, 1, 1};
  const std::vector<std::uint16_t> shorts{0, 1, 3, 0, 3, 2};
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * 2), shorts.data(), GL_STATIC_DRAW);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // While an array buffer is bound, the pointers are byte offsets into it.
  glVertexPointer(3, GL_FLOAT, 32, reinterpret_cast<const GLvoid*>(0));
  glNormalPointer(GL_FLOAT, 32, reinterpret_cast<const GLvoid*>(12));
  glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<const GLvoid*>(24));

  // The second triangle alone, by its offset in the element buffer.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, reinterpret_cast<const GLvoid*>(6));
  ASSERT_EQ(CapturedVertices().size(), 3u);
  // Vertex 1 comes from index 3: position (1,1,0) and texture coordinate (1,1).
  EXPECT_EQ(CapturedVertices()[1].x, 1);
  EXPECT_EQ(CapturedVertices()[1].y, 1);
  EXPECT_EQ(CapturedVertices()[1].t, 1);
  EXPECT_EQ(CapturedVertices()[2].y, 1);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);

  // Past the end of the element buffer: nothing drawn.
  ClearCapturedGeometry();
  // Six shorts from offset 6 need bytes 6 to 17, but the element buffer holds only 12 bytes.
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const GLvoid*>(6));
  EXPECT_TRUE(CapturedVertices().empty());
  EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);

  // Indices in memory, bytes and ints alike.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // Indices 3, 2, 1 give (1,1), (0,1), (1,0), so vertex 0 has x = y = 1 and vertex 2 is (1,0).
  const std::uint8_t bytes[] = {3, 2, 1};
  const std::uint32_t ints[] = {3, 2, 1};
  for (auto [type, data] : {std::pair{GL_UNSIGNED_BYTE, static_cast<const void*>(bytes)},
                            std::pair{GL_UNSIGNED_INT, static_cast<const void*>(ints)}}) {
    ClearCapturedGeometry();
    glDrawElements(GL_TRIANGLES, 3, type, data);
    ASSERT_EQ(CapturedVertices().size(), 3u);
    EXPECT_EQ(CapturedVertices()[0].x, 1);
    EXPECT_EQ(CapturedVertices()[0].y, 1);
    EXPECT_EQ(CapturedVertices()[2].x, 1);
    EXPECT_EQ(CapturedVertices()[2].y, 0);
  }
  // GL_FLOAT is not an index type.
  glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, ints);
  EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(GLCapture, ArbitraryCallSequencesKeepTheStateWithinGLLimits) {
  // Misuse of every kind (unbalanced stacks and lists, calls inside
  // glBegin, bad enums, self-calling lists) must leave the capture usable;
  // the sanitizer build checks the memory side.
  std::mt19937 rng(7);
  // Returns a value from 0 to n-1.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const GLenum enums[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_LIGHTING, GL_LIGHT0, GL_POSITION,
                          GL_AMBIENT, GL_SHININESS, GL_TEXTURE_2D, GL_RGB, 0x1234, GL_COMPILE,
                          GL_COMPILE_AND_EXECUTE, GL_TRIANGLE_STRIP, GL_FRONT, GL_CULL_FACE};
  auto anyEnum = [&] { return enums[pick(static_cast<int>(std::size(enums)))]; };
  const GLfloat values[16]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::uint8_t pixels[64]{};
  for (int step = 0; step < 20000; ++step) {
    // List names 0 to 5, so name 0 and names never reserved are included.
    const GLuint list = static_cast<GLuint>(pick(6));
    switch (pick(16)) {
      case 0: glNewList(list, anyEnum()); break;
      case 1: glEndList(); break;
      case 2:
        // Only called from outside lists: a list calling itself twice costs
        // 2^64 replays before the nesting limit stops it, in GL as here.
        if (CapturedCompilingList() == 0) glCallList(list);
        break;
      case 3: glPushMatrix(); break;
      case 4: glPopMatrix(); break;
      case 5: glMatrixMode(anyEnum()); break;
      // A full push each time, so the attribute stack can overflow.
      case 6: glPushAttrib(GL_ALL_ATTRIB_BITS); break;
      case 7: glPopAttrib(); break;
      case 8: glBegin(anyEnum()); break;
      case 9: glEnd(); break;
      case 10: glVertex3f(1, 2, 3); break;
      case 11: glRotatef(33, 0, 1, 1); break;
      case 12: glLightfv(anyEnum(), anyEnum(), values); break;
      case 13: glMaterialfv(anyEnum(), anyEnum(), values); break;
      case 14: glTexImage2D(anyEnum(), 0, 3, 2, 2, 0, anyEnum(), GL_UNSIGNED_BYTE, pixels); break;
      // Deletes a range of 0 to 2 lists starting at the picked name, so empty ranges are included.
      default: glDeleteLists(list, pick(3)); break;
    }
  }
  // The bounds match the stack capacities checked in the overflow test.
  EXPECT_LE(CapturedStackDepth(GL_MODELVIEW), 32);
  EXPECT_LE(CapturedStackDepth(GL_PROJECTION), 2);
  EXPECT_LE(CapturedAttribStackDepth(), 16);
  // Closes any glBegin or list the random run left open, after which no list is being compiled.
  glEnd();
  glEndList();
  EXPECT_EQ(CapturedCompilingList(), 0u);

  // Still a working GL afterwards.
  ClearCapturedGeometry();
  glMatrixMode(GL_MODELVIEW);
  // Starts from the identity, so the triangle check does not depend on the random matrices.
  glLoadIdentity();
  Triangle();
  EXPECT_EQ(CapturedVertices().size(), 3u);
}

}  // namespace

namespace {

// A stand-in for a real GL's entry, to tell the table that was in use.
void OtherBegin(GLenum) {}

TEST_F(GLCapture, ScopedCaptureLeavesTheOuterOneAsItWas) {
  // The outer capture holds a list, a texture, a matrix and a log.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  Triangle();
  glEndList();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1, 2, 3);
  const std::size_t logged = CaptureLog().size();
  {
    // Installs a fresh capture for the life of the scope: no lists, no textures, and list names
    // starting at 1 again.
    ScopedGLCapture scope;
    EXPECT_TRUE(GLCaptureInstalled());
    EXPECT_EQ(CapturedListCount(), 0u);
    EXPECT_EQ(CapturedTextureCount(), 0u);
    EXPECT_EQ(glGenLists(3), 1u) << "a fresh capture names lists from 1";
    glNewList(1, GL_COMPILE);
    glCallList(1);
    glEndList();
    // Writes over the outer texture name; the outer binding is checked below through
    // CapturedBoundTexture.
    glGenTextures(1, &texture);
    glLoadIdentity();
    glGetError();
    glDeleteLists(list, 1);  // the outer list has the same name: only the inner one goes
  }
  // Once the scope ends, the outer list and texture are back and none of the inner calls are in
  // the outer log.
  EXPECT_EQ(CapturedListCount(), 1u);
  EXPECT_EQ(CapturedTextureCount(), 1u);
  EXPECT_EQ(CaptureLog().size(), logged);
  // The outer capture's first texture name was 1, and its binding comes back.
  EXPECT_EQ(CapturedBoundTexture(), 1u);
  // The outer translate(1,2,3) survives the inner glLoadIdentity: z offset 3.
  EXPECT_EQ(At(CapturedMatrix(GL_MODELVIEW), 2, 3), 3.0f);
  ExecuteCapturedList(list);
  // The outer list still draws its triangle after the inner glDeleteLists.
  EXPECT_EQ(CapturedVertexCount(), 3u);

  // Whatever table was in use comes back, a real GL's as well.
  GLDispatch.glBegin = OtherBegin;
  {
    ScopedGLCapture scope;
    EXPECT_NE(GLDispatch.glBegin, OtherBegin);
  }
  EXPECT_EQ(GLDispatch.glBegin, OtherBegin);
  // Installs the capture again, so the table is the capture's for the fixture's TearDown and for
  // later tests.
  InstallGLCapture();
}

}  // namespace
