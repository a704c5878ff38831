// The table of GDI objects behind the layer's handles (gdi_objects.h),
// device contexts, painting, stock objects and brushes, object selection
// and deletion.
//
// Called by: the program (winapi.h), the other GDI files and wgl (object
//   table), window_core (a dying window's DCs), child_composite, reset.
// Calls: windows only.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi_objects.h"
#include "platform/layer.h"

namespace layer {
namespace {

// Every GDI kind, device contexts included, lives in this one map keyed by handle value, so each
// typed lookup must also check the kind.
std::map<std::uintptr_t, GdiObject> g_objects;
// Stock objects are made on first request and the same handle is returned afterwards; key 1000
// holds the default bitmap beside the GetStockObject indexes.
std::map<int, HGDIOBJ> g_stock;
// One shared brush per system colour index, made on first request by GetSysColorBrush.
std::map<int, HBRUSH> g_sysBrushes;

// Fixed colour table shared by GetSysColor and GetSysColorBrush, so a system brush always matches
// the colour reported; any index without a case gives grey 128,128,128.
COLORREF SysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_CAPTIONTEXT:
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(128, 128, 128);
  }
}

// A DC reports OBJ_MEMDC when it came from CreateCompatibleDC and OBJ_DC otherwise.
DWORD KindType(const GdiObject& o) {
  switch (o.kind) {
    case GdiKind::Dc: return o.memory ? OBJ_MEMDC : OBJ_DC;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Palette: return OBJ_PAL;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
  }
  return 0;
}

// Scans every DC; only bitmap and palette selections count, so a selected brush, pen or font does
// not block DeleteObject.
bool InUseByDc(const void* handle) {
  for (auto& [h, o] : g_objects)
    if (o.kind == GdiKind::Dc && (o.bitmap == handle || o.palette == handle)) return true;
  return false;
}

// The memory flag marks CreateCompatibleDC's DCs, which alone may take bitmaps; the paint flag
// marks BeginPaint's, which alone EndPaint removes.
HDC NewDc(HWND window, bool memory, bool paint) {
  GdiObject dc;
  dc.kind = GdiKind::Dc;
  dc.window = window;
  dc.memory = memory;
  dc.paint = paint;
  return reinterpret_cast<HDC>(AddGdiObject(std::move(dc)));
}

}  // namespace

// The 1x1 monochrome bitmap a memory DC starts with.
HGDIOBJ DefaultBitmap() {
  // Made once and cached under key 1000, so every memory DC reports the same default bitmap
  // handle.
  constexpr int kKey = 1000;
  auto it = g_stock.find(kKey);
  if (it != g_stock.end()) return it->second;
  GdiObject o;
  o.kind = GdiKind::Bitmap;
  o.stock = true;
  o.width = o.height = 1;
  o.bitCount = 1;
  // One 1-bit pixel still takes a full 4-byte row, as every DIB row is padded to a multiple of 4.
  o.stride = 4;
  o.bits.assign(4, 0);
  o.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  // Marked stock, so DeleteObject reports success without removing it and SelectObject skips its
  // one-DC check.
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(AddGdiObject(std::move(o)));
  g_stock[kKey] = h;
  return h;
}

// Takes the object by move; each handle value comes fresh from NewHandleValue.
std::uintptr_t AddGdiObject(GdiObject object) {
  const std::uintptr_t h = NewHandleValue();
  g_objects.emplace(h, std::move(object));
  return h;
}

GdiObject* LookupGdi(const void* handle) {
  auto it = g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == g_objects.end() ? nullptr : &it->second;
}

// Returns null for a live handle of the wrong kind, such as a brush passed where a DC is expected.
GdiObject* LookupGdi(const void* handle, GdiKind kind) {
  GdiObject* o = LookupGdi(handle);
  return (o && o->kind == kind) ? o : nullptr;
}

void RemoveGdi(const void* handle) { g_objects.erase(reinterpret_cast<std::uintptr_t>(handle)); }

// Drops the GetDC and BeginPaint DCs of the window; memory DCs carry a null window.
void ForgetWindowDcs(HWND hwnd) {
  std::erase_if(g_objects, [hwnd](const auto& e) { return e.second.kind == GdiKind::Dc && e.second.window == hwnd; });
}

// Removes the region without DeleteObject's check that no window still uses it.
bool DeleteRegionObject(HGDIOBJ object) {
  if (!LookupGdi(object, GdiKind::Region)) return false;
  RemoveGdi(object);
  return true;
}

// The stock and system-brush caches are cleared with the table, so no cached handle names a
// removed entry.
void ResetGdi() {
  g_objects.clear();
  g_stock.clear();
  g_sysBrushes.clear();
}

}  // namespace layer

using namespace layer;

HDC GetDC(HWND hwnd) {
  // A null window yields a DC with no window; a non-null handle must name a live window.
  if (hwnd && !LookupWindow(hwnd)) return nullptr;
  return NewDc(hwnd, false, false);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  GdiObject* dc = LookupGdi(hdc, GdiKind::Dc);
  // Memory DCs and DCs of another window are refused with 0.
  if (!dc || dc->memory || dc->window != hwnd) return 0;
  RemoveGdi(hdc);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  GdiObject* dc = LookupGdi(hdc, GdiKind::Dc);
  return dc ? dc->window : nullptr;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->hdc = NewDc(hwnd, false, true);
  paint->fErase = w->invalid ? TRUE : FALSE;
  paint->rcPaint = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
  w->invalid = false;
  return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  GdiObject* dc = LookupGdi(paint->hdc, GdiKind::Dc);
  // Only a paint DC of this window is removed, yet TRUE is returned either way.
  if (dc && dc->paint && dc->window == hwnd) RemoveGdi(paint->hdc);
  return TRUE;
}

HDC CreateCompatibleDC(HDC hdc) {
  // A null source is accepted; a non-null one must be a DC.
  if (hdc && !LookupGdi(hdc, GdiKind::Dc)) return nullptr;
  return NewDc(nullptr, true, false);
}

BOOL DeleteDC(HDC hdc) {
  GdiObject* dc = LookupGdi(hdc, GdiKind::Dc);
  if (!dc) return FALSE;
  RemoveGdi(hdc);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  // Accepted indexes run from WHITE_BRUSH to DEFAULT_GUI_FONT, with 9 refused.
  if (index < WHITE_BRUSH || index > DEFAULT_GUI_FONT || index == 9) return nullptr;
  auto it = g_stock.find(index);
  if (it != g_stock.end()) return it->second;
  GdiObject o;
  o.stock = true;
  switch (index) {
    case WHITE_BRUSH: o.color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: o.color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: o.color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: o.color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: o.color = RGB(0, 0, 0); break;
    case NULL_BRUSH: o.hollow = true; break;
    case WHITE_PEN: o.kind = GdiKind::Pen; o.color = RGB(255, 255, 255); break;
    case BLACK_PEN: o.kind = GdiKind::Pen; break;
    case NULL_PEN: o.kind = GdiKind::Pen; o.hollow = true; break;
    case DEFAULT_PALETTE: {
      o.kind = GdiKind::Palette;
      // The 20 static colours of a default palette.
      static constexpr BYTE kStatic[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (auto& c : kStatic) o.entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      break;
    }
    // Every other accepted index becomes a font object with no further data.
    default: o.kind = GdiKind::Font; break;
  }
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(AddGdiObject(std::move(o)));
  g_stock[index] = h;
  return h;
}

HBRUSH GetSysColorBrush(int index) {
  // Indexes 0 to 30 are accepted; those SysColor has no case for get its grey default.
  if (index < 0 || index > 30) return nullptr;
  auto it = g_sysBrushes.find(index);
  if (it != g_sysBrushes.end()) return it->second;
  GdiObject o;
  o.stock = true;
  o.color = SysColor(index);
  HBRUSH h = reinterpret_cast<HBRUSH>(AddGdiObject(std::move(o)));
  g_sysBrushes[index] = h;
  return h;
}

DWORD GetSysColor(int index) { return SysColor(index); }

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject o;
  // The top byte is masked off, so 0x01FF0000 is stored as 0x00FF0000.
  o.color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(AddGdiObject(std::move(o)));
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = LookupGdi(object);
  // DCs go through DeleteDC, never here.
  if (!o || o->kind == GdiKind::Dc) return FALSE;
  // Stock objects report success but stay in the table.
  if (o->stock) return TRUE;
  if (InUseByDc(object)) return FALSE;  // still selected into a device context
  for (WindowRecord* w : AllWindows())
    if (w->region == object) return FALSE;  // owned by a window
  RemoveGdi(object);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  GdiObject* dc = LookupGdi(hdc, GdiKind::Dc);
  GdiObject* o = LookupGdi(object);
  if (!dc || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case GdiKind::Bitmap:
      if (!dc->memory) return nullptr;
      // A bitmap can be selected into one memory DC at a time.
      if (!o->stock)
        for (auto& [h, other] : g_objects)
          if (other.kind == GdiKind::Dc && &other != dc && other.bitmap == object) return nullptr;
      // With nothing selected yet, the default bitmap is returned as the previous one, though the
      // DC never stored it.
      old = dc->bitmap ? dc->bitmap : DefaultBitmap();
      dc->bitmap = object;
      return old;
    case GdiKind::Brush:
      old = dc->brush;
      dc->brush = object;
      // An empty slot reports the stock default as the previous object, so restoring it later
      // selects that stock object.
      return old ? old : GetStockObject(WHITE_BRUSH);
    case GdiKind::Pen:
      old = dc->pen;
      dc->pen = object;
      return old ? old : GetStockObject(BLACK_PEN);
    case GdiKind::Font:
      old = dc->font;
      dc->font = object;
      return old ? old : GetStockObject(SYSTEM_FONT);
    case GdiKind::Region:
      // Regions are not stored in the DC; the complexity value SIMPLEREGION comes back cast to a
      // handle.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(SIMPLEREGION));
    default:
      return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiObject* o = LookupGdi(object);
  return o ? KindType(*o) : 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  GdiObject* o = LookupGdi(object);
  if (!o || size < 0) return 0;
  // With a null out the full size needed is returned; otherwise min(n, size) bytes are copied and
  // counted, e.g. size 10 for a BITMAP copies 10 bytes and returns 10.
  auto copy = [&](const void* src, int n) {
    if (!out) return n;
    const int m = std::min(n, size);
    std::memcpy(out, src, static_cast<std::size_t>(m));
    return m;
  };
  switch (o->kind) {
    case GdiKind::Bitmap: {
      DIBSECTION ds;
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = o->width;
      ds.dsBm.bmHeight = o->height;
      ds.dsBm.bmWidthBytes = o->stride;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = o->bitCount;
      ds.dsBm.bmBits = o->dibSection && !o->bits.empty() ? o->bits.data() : nullptr;
      // The DIBSECTION form is given only for a DIB section and a buffer at least that large;
      // otherwise just the leading BITMAP part.
      if (o->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = o->width;
        ds.dsBmih.biHeight = o->topDown ? -o->height : o->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = o->bitCount;
        ds.dsBmih.biCompression = o->redMask ? BI_BITFIELDS : BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(o->bits.size());
        ds.dsBmih.biClrUsed = static_cast<DWORD>(o->colors.size());
        ds.dsBitfields[0] = o->redMask;
        ds.dsBitfields[1] = o->greenMask;
        ds.dsBitfields[2] = o->blueMask;
        return copy(&ds, sizeof(DIBSECTION));
      }
      return copy(&ds.dsBm, sizeof(BITMAP));
    }
    case GdiKind::Palette: {
      // A palette reports only its entry count as a WORD, e.g. 20 for DEFAULT_PALETTE.
      const WORD n = static_cast<WORD>(o->entries.size());
      return copy(&n, sizeof(WORD));
    }
    default:
      return 0;
  }
}
