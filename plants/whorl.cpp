/*
 * Draws one whorl leaf from its placement record and leaves the caller's matrix as it found it.
 */
#include "plants/whorl.h"

void DrawWhorlLeaf(const WhorlLeaf& Leaf, GLuint Foglie, float Droop) {
  glPushMatrix();
  glRotatef(Leaf.turn, 0, 1, 0);
  glPushMatrix();
  glTranslatef(0, Leaf.lift, 0);
  glRotatef(180, 0, 1, 0);
  // Droop only adds degrees to the tip: a tip of 240 with droop 10 tips the leaf 250 degrees about
  // x.
  glRotatef(Leaf.tip + Droop, 1, 0, 0);
  if (Leaf.flip) glRotatef(180, 0, 0, 1);
  glScalef(Leaf.sx, Leaf.sy, Leaf.sz);
  glCallList(Foglie);
  glPopMatrix();
  glPopMatrix();
}
