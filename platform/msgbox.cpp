// MessageBoxA: the box request, with its texts converted for display,
// handed to the backend.
//
// Called by: the program (winapi.h).
// Calls: windows, text, select (the backend).
#include "platform/layer.h"
#include "platform/text.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // A null caption reads "Error", as on the desktop the API comes from.
  MessageBoxRequest box;
  box.owner = layer::LookupWindow(owner);
  box.text = text ? text : "";
  box.caption = caption ? caption : "Error";
  box.textUtf8 = Cp1252ToUtf8(box.text);
  box.captionUtf8 = Cp1252ToUtf8(box.caption);
  box.type = type;
  return layer::Backend().messageBox(box);
}
