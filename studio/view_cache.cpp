/*
 * Keeps a just-drawn picture of the garden in one GL texture and draws it back as a single quad.
 * Keep copies the bottom-left of the drawable into the texture and records the key it was drawn
 * for; Show puts it back only once a key is kept. Both push and pop GL attributes, so the frame's
 * own state is the same after either call.
 */
#include "studio/view_cache.h"

ViewCache::~ViewCache() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

void ViewCache::Keep(const ViewKey& key) {
  // Pushing the texture bits restores the caller's binding afterwards, so the garden's next draw
  // does not find this texture bound.
  glPushAttrib(GL_TEXTURE_BIT);
  if (texture_ == 0) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Storage is allocated only when the size changes: keeping 800x600 twice allocates once and then
  // only copies. The null data leaves the contents to the copy below.
  if (textureWidth_ != key.width || textureHeight_ != key.height) {
    // Nearest texels at one texel per pixel: the picture comes back exactly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, key.width, key.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    textureWidth_ = key.width;
    textureHeight_ = key.height;
  }
  // This reads the current framebuffer, so it must come right after the garden is drawn and before
  // the panel covers its strip.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, key.width, key.height);
  glPopAttrib();
  kept_ = key;
}

void ViewCache::Show() const {
  if (!kept_ || texture_ == 0) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // Lighting, blending, fog and the depth test would each change or hide the texels; with all of
  // them off the quad lands unchanged.
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_BLEND, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                     GL_COLOR_MATERIAL}) {
    glDisable(cap);
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glViewport(0, 0, kept_->width, kept_->height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The unit square fills the kept viewport, so each texel falls on exactly one pixel.
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(1, 0);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(0, 1);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
