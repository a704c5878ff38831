/* Tells whether a window manager runs on the display: every window manager
 * selects SubstructureRedirect on the root window to be asked about every
 * map and configure request, and the root's mask of all clients'
 * selections shows it.
 * Usage: wm_running. Exit code 0 when one runs, 1 when none does. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "wm_running: cannot open the display\n");
    return 2;
  }
  XWindowAttributes root;
  const int known = XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  XCloseDisplay(display);
  return (known && (root.all_event_masks & SubstructureRedirectMask)) ? 0 : 1;
}
