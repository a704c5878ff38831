// The garden page's template: viewer/page.html with the viewer script
// (viewer/viewer.js and three.js) bundled into it at build time by
// viewer/build.mjs. It holds the markers @TITLE@ and @GARDEN_DATA@.
#pragma once

#include <string>

// The template; empty when the build had no node and npm to bundle it.
std::string ViewerPageTemplate();
