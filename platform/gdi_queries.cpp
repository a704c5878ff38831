// Reading back what a device context holds and what a palette contains.
//
// Called by: the program (winapi.h).
// Calls: gdi.
#include <algorithm>

#include "platform/gdi_objects.h"
#include "platform/layer.h"

using namespace layer;

// Returns the object the device context has selected of that kind, or a stock default when none is
// set; null for an unknown context or kind.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  GdiObject* dc = LookupGdi(hdc, GdiKind::Dc);
  if (!dc) return nullptr;
  switch (type) {
    // Only memory contexts hold a bitmap; window and screen contexts give null.
    case OBJ_BITMAP: return dc->memory ? (dc->bitmap ? dc->bitmap : DefaultBitmap()) : nullptr;
    case OBJ_PAL: return dc->palette ? dc->palette : GetStockObject(DEFAULT_PALETTE);
    case OBJ_BRUSH: return dc->brush ? dc->brush : GetStockObject(WHITE_BRUSH);
    case OBJ_PEN: return dc->pen ? dc->pen : GetStockObject(BLACK_PEN);
    case OBJ_FONT: return dc->font ? dc->font : GetStockObject(SYSTEM_FONT);
    default: return nullptr;
  }
}

// A null buffer asks for the palette's size. Otherwise copies are clipped at the end: 10 entries,
// start 8 and count 5 copy 2 and return 2.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const GdiObject* p = LookupGdi(palette, GdiKind::Palette);
  if (!p) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}
