// The project's GL header. GL and GLU are loaded at run time (glbind.h) or
// replaced by the software capture (glcapture.h); both fill one dispatch
// table, and the inline functions below keep GL's own names at call sites.
// The entry points are named once, in render/gl_entries.inc, which also says
// how a new one is added. Never include the system's GL headers next to this one.
#pragma once

#include <cstddef>
#include <cstdint>

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLbyte = signed char;
using GLshort = short;
using GLint = int;
using GLsizei = int;
using GLubyte = unsigned char;
using GLushort = unsigned short;
using GLuint = unsigned int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLvoid = void;
using GLsizeiptr = std::ptrdiff_t;
using GLchar = char;

// Boolean values
constexpr GLboolean GL_FALSE = 0;
// These are typed GLboolean, not GLenum, so they pass to parameters such as glDepthMask's without
// conversion.
constexpr GLboolean GL_TRUE = 1;

// Primitives
constexpr GLenum GL_POINTS = 0x0000;
// TrianglesFor gives 0 triangles for GL_POINTS and the three line modes, whatever the vertex
// count.
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_LOOP = 0x0002;
constexpr GLenum GL_LINE_STRIP = 0x0003;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
// Every four vertices make one quad of two triangles. For example, 10 vertices make 2 quads, and
// TrianglesFor returns 4; the last two vertices are dropped.
constexpr GLenum GL_QUADS = 0x0007;
// A strip of n vertices makes (n - 2) / 2 quads. For example, 7 vertices make 2 quads, or 4
// triangles, and the odd vertex is unused.
constexpr GLenum GL_QUAD_STRIP = 0x0008;
// A polygon is counted like a fan, n - 2 triangles for n vertices, so a pentagon gives 3.
constexpr GLenum GL_POLYGON = 0x0009;

// Matrix modes
constexpr GLenum GL_MODELVIEW = 0x1700;
// CapturedMatrix and CapturedStackDepth take one of these modes. For a mode without a stack they
// give the identity and 0.
constexpr GLenum GL_PROJECTION = 0x1701;
// GL_TEXTURE is the texture matrix mode, a different value from the GL_TEXTURE_2D capability. The
// type does not catch a mix-up, since both are GLenum.
constexpr GLenum GL_TEXTURE = 0x1702;

// Display lists
constexpr GLenum GL_COMPILE = 0x1300;
// GL_COMPILE only records calls, so the capture emits no vertices for them. GL_COMPILE_AND_EXECUTE
// also runs each call as it is recorded.
constexpr GLenum GL_COMPILE_AND_EXECUTE = 0x1301;

// Capabilities
constexpr GLenum GL_POINT_SMOOTH = 0x0B10;
constexpr GLenum GL_LINE_SMOOTH = 0x0B20;
constexpr GLenum GL_POLYGON_SMOOTH = 0x0B41;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_LIGHTING = 0x0B50;
// While GL_COLOR_MATERIAL is on, glColor also sets material colours, so the current colour and the
// material no longer change independently.
constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
constexpr GLenum GL_FOG = 0x0B60;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
// GL_NORMALIZE rescales normals to unit length after the model-view transform. Without it, a
// scaled matrix changes the lighting.
constexpr GLenum GL_NORMALIZE = 0x0BA1;
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_AUTO_NORMAL = 0x0D80;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// The lights are consecutive values, so light i is GL_LIGHT0 + i for i from 0 to 7.
constexpr GLenum GL_LIGHT0 = 0x4000;
constexpr GLenum GL_LIGHT1 = 0x4001;
constexpr GLenum GL_LIGHT2 = 0x4002;
constexpr GLenum GL_LIGHT3 = 0x4003;
constexpr GLenum GL_LIGHT4 = 0x4004;
constexpr GLenum GL_LIGHT5 = 0x4005;
constexpr GLenum GL_LIGHT6 = 0x4006;
constexpr GLenum GL_LIGHT7 = 0x4007;
// These client-side array states are switched with glEnableClientState, not glEnable.
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;

// Comparison functions
constexpr GLenum GL_NEVER = 0x0200;
// GL_LESS is the initial depth function, the default CapturedStateSnapshot reports.
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_EQUAL = 0x0202;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_GREATER = 0x0204;
constexpr GLenum GL_NOTEQUAL = 0x0205;
constexpr GLenum GL_GEQUAL = 0x0206;
// GL_ALWAYS is the initial alpha function, so alpha testing passes every fragment until
// glAlphaFunc changes it.
constexpr GLenum GL_ALWAYS = 0x0207;

// Blending factors
constexpr GLenum GL_ZERO = 0;
// GL_ZERO and GL_ONE share the values 0 and 1 with GL_POINTS, GL_LINES, GL_FALSE and GL_TRUE. A
// logged argument of 1 therefore reads the same for each of them. The initial blend is source
// GL_ONE, destination GL_ZERO.
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_COLOR = 0x0300;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_DST_ALPHA = 0x0304;
constexpr GLenum GL_ONE_MINUS_DST_ALPHA = 0x0305;

// Faces and winding
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
// CapturedMaterialState answers GL_BACK with the back material, and every other value, this one
// included, with the front material.
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_CW = 0x0900;
// GL_CCW is the initial front face. With GL_CULL_FACE on and the initial cull mode GL_BACK,
// polygons wound clockwise on screen are discarded.
constexpr GLenum GL_CCW = 0x0901;

// Lights, materials, light model, shading
constexpr GLenum GL_AMBIENT = 0x1200;
constexpr GLenum GL_DIFFUSE = 0x1201;
constexpr GLenum GL_SPECULAR = 0x1202;
// GL_POSITION is transformed by the model-view matrix in force when it is set. A w of 0, as in the
// default (0,0,1,0), makes the light directional.
constexpr GLenum GL_POSITION = 0x1203;
constexpr GLenum GL_SPOT_DIRECTION = 0x1204;
constexpr GLenum GL_SPOT_EXPONENT = 0x1205;
// A cutoff of 180, the default, makes the light shine in every direction; the other accepted
// values run from 0 to 90 degrees.
constexpr GLenum GL_SPOT_CUTOFF = 0x1206;
constexpr GLenum GL_CONSTANT_ATTENUATION = 0x1207;
constexpr GLenum GL_LINEAR_ATTENUATION = 0x1208;
constexpr GLenum GL_QUADRATIC_ATTENUATION = 0x1209;
constexpr GLenum GL_EMISSION = 0x1600;
constexpr GLenum GL_SHININESS = 0x1601;
// GL_AMBIENT_AND_DIFFUSE sets both material colours in one call; it is accepted for materials
// only, not lights.
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
constexpr GLenum GL_LIGHT_MODEL_LOCAL_VIEWER = 0x0B51;
constexpr GLenum GL_LIGHT_MODEL_TWO_SIDE = 0x0B52;
constexpr GLenum GL_LIGHT_MODEL_AMBIENT = 0x0B53;
constexpr GLenum GL_FLAT = 0x1D00;
// GL_SMOOTH, the initial model, interpolates vertex colours; GL_FLAT gives each primitive a single
// vertex's colour.
constexpr GLenum GL_SMOOTH = 0x1D01;

// Hints
constexpr GLenum GL_PERSPECTIVE_CORRECTION_HINT = 0x0C50;
constexpr GLenum GL_POINT_SMOOTH_HINT = 0x0C51;
constexpr GLenum GL_LINE_SMOOTH_HINT = 0x0C52;
constexpr GLenum GL_POLYGON_SMOOTH_HINT = 0x0C53;
constexpr GLenum GL_FOG_HINT = 0x0C54;
// ResetGLCapture starts every hint the capture knows at GL_DONT_CARE.
constexpr GLenum GL_DONT_CARE = 0x1100;
constexpr GLenum GL_FASTEST = 0x1101;
constexpr GLenum GL_NICEST = 0x1102;

// Attribute and clear bits
constexpr GLbitfield GL_CURRENT_BIT = 0x00000001;
constexpr GLbitfield GL_POINT_BIT = 0x00000002;
constexpr GLbitfield GL_LINE_BIT = 0x00000004;
constexpr GLbitfield GL_POLYGON_BIT = 0x00000008;
constexpr GLbitfield GL_POLYGON_STIPPLE_BIT = 0x00000010;
constexpr GLbitfield GL_PIXEL_MODE_BIT = 0x00000020;
constexpr GLbitfield GL_LIGHTING_BIT = 0x00000040;
constexpr GLbitfield GL_FOG_BIT = 0x00000080;
// The depth and colour buffer bits serve both glClear and glPushAttrib.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_ACCUM_BUFFER_BIT = 0x00000200;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield GL_VIEWPORT_BIT = 0x00000800;
constexpr GLbitfield GL_TRANSFORM_BIT = 0x00001000;
constexpr GLbitfield GL_ENABLE_BIT = 0x00002000;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;
constexpr GLbitfield GL_HINT_BIT = 0x00008000;
constexpr GLbitfield GL_EVAL_BIT = 0x00010000;
constexpr GLbitfield GL_LIST_BIT = 0x00020000;
constexpr GLbitfield GL_TEXTURE_BIT = 0x00040000;
constexpr GLbitfield GL_SCISSOR_BIT = 0x00080000;
// This is the OR of the twenty bits above, bits 0 to 19, so glPushAttrib with it saves every
// group.
constexpr GLbitfield GL_ALL_ATTRIB_BITS = 0x000FFFFF;

// Textures
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
// The mipmap filters sample every level. CapturedTexture records which levels are defined with one
// bit per level.
constexpr GLenum GL_NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLenum GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
// GL_CLAMP can blend in the border colour at the edges; GL_CLAMP_TO_EDGE never samples the border.
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
// glGetIntegerv with GL_TEXTURE_BINDING_2D returns the bound texture name, 0 for the default
// texture.
constexpr GLenum GL_TEXTURE_BINDING_2D = 0x8069;

// Pixel formats and types
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
// These formats have one, two, three (GL_RGB) and four (GL_RGBA) components. Multiplied by the
// type's size, that gives the bytes per pixel.
constexpr GLenum GL_LUMINANCE = 0x1909;
constexpr GLenum GL_LUMINANCE_ALPHA = 0x190A;
// These are sized internal formats. They are valid for glTexImage2D's internalFormat but not for
// its format argument.
constexpr GLenum GL_RGB8 = 0x8051;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_BGR = 0x80E0;
constexpr GLenum GL_BGRA = 0x80E1;
constexpr GLenum GL_BYTE = 0x1400;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_SHORT = 0x1402;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_INT = 0x1404;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_DOUBLE = 0x140A;

// Pixel storage
constexpr GLenum GL_UNPACK_SWAP_BYTES = 0x0CF0;
constexpr GLenum GL_UNPACK_LSB_FIRST = 0x0CF1;
constexpr GLenum GL_UNPACK_ROW_LENGTH = 0x0CF2;
constexpr GLenum GL_UNPACK_SKIP_ROWS = 0x0CF3;
constexpr GLenum GL_UNPACK_SKIP_PIXELS = 0x0CF4;
// Both alignments start at 4, so each row starts on a multiple of 4 bytes. For example, a 3-pixel
// GL_RGB row of 9 bytes takes up 12.
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ROW_LENGTH = 0x0D02;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;

// State queries
constexpr GLenum GL_CURRENT_COLOR = 0x0B00;
constexpr GLenum GL_CURRENT_NORMAL = 0x0B02;
constexpr GLenum GL_CURRENT_TEXTURE_COORDS = 0x0B03;
constexpr GLenum GL_POINT_SIZE = 0x0B11;
constexpr GLenum GL_LIST_MODE = 0x0B30;
// GL_LIST_INDEX gives the list being compiled, or 0 when none is; GL_LIST_MODE gives its mode.
constexpr GLenum GL_LIST_INDEX = 0x0B33;
constexpr GLenum GL_CULL_FACE_MODE = 0x0B45;
constexpr GLenum GL_FRONT_FACE = 0x0B46;
constexpr GLenum GL_SHADE_MODEL = 0x0B54;
constexpr GLenum GL_DEPTH_WRITEMASK = 0x0B72;
constexpr GLenum GL_DEPTH_CLEAR_VALUE = 0x0B73;
constexpr GLenum GL_DEPTH_FUNC = 0x0B74;
constexpr GLenum GL_MATRIX_MODE = 0x0BA0;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_MODELVIEW_STACK_DEPTH = 0x0BA3;
constexpr GLenum GL_PROJECTION_STACK_DEPTH = 0x0BA4;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
constexpr GLenum GL_ATTRIB_STACK_DEPTH = 0x0BB0;
constexpr GLenum GL_ALPHA_TEST_FUNC = 0x0BC1;
constexpr GLenum GL_ALPHA_TEST_REF = 0x0BC2;
constexpr GLenum GL_BLEND_DST = 0x0BE0;
constexpr GLenum GL_BLEND_SRC = 0x0BE1;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;

// Strings and errors
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;
// GL_NO_ERROR is 0, so glGetError's result tests false when no error is pending.
constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
// These errors are set when a push or pop would go past a stack's ends; the call itself is
// ignored.
constexpr GLenum GL_STACK_OVERFLOW = 0x0503;
constexpr GLenum GL_STACK_UNDERFLOW = 0x0504;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;

// Buffer objects
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
// Buffer and framebuffer objects use entries the list marks Optional. Their slots may be null
// after binding, so a caller checks before use.
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;

// Framebuffer objects
constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_RENDERBUFFER = 0x8D41;
constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum GL_DEPTH_ATTACHMENT = 0x8D00;
constexpr GLenum GL_DEPTH_COMPONENT24 = 0x81A6;
// glCheckFramebufferStatus returns this when the framebuffer's attachments can be drawn to.
constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
// These are glBufferData usage hints: static for data set once and drawn many times, stream for
// data replaced about every draw.
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
constexpr GLenum GL_STREAM_DRAW = 0x88E0;

// Shaders
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
// These are queried with glGetShaderiv and glGetProgramiv; GL_TRUE means the shader compiled or
// the program linked.
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
// This lets a vertex shader set back-face colours, the shader counterpart of
// GL_LIGHT_MODEL_TWO_SIDE.
constexpr GLenum GL_VERTEX_PROGRAM_TWO_SIDE = 0x8643;

// One pointer per entry point of render/gl_entries.inc, in its order. A null
// pointer means the entry is not bound; only the entries the list marks
// Optional (buffer and framebuffer objects, shaders, instancing) may stay null once bound.
struct GLDispatchTable {
// Each entry becomes one pointer field with the entry's return type and parameter list; the other
// macro arguments are unused here.
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) ret(*name) params;
#include "render/gl_entries.inc"
};

// The table every GL call goes through.
extern GLDispatchTable GLDispatch;

// GL's names, forwarding to the table.
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) \
  inline ret name params { return GLDispatch.name args; }
#include "render/gl_entries.inc"
