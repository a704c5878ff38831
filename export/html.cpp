// Garden page writer: fills the viewer page's two markers.
#include "export/html.h"

#include <zlib.h>

#include <stdexcept>

#include "export/gltf.h"
#include "export/viewer_page.h"

namespace {

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void ReplaceOnce(std::string& page, const std::string& marker, const std::string& text) {
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) throw std::logic_error("viewer page without " + marker);
  page.replace(at, marker.size(), text);
}

}  // namespace

bool HtmlPageAvailable() { return !ViewerPageTemplate().empty(); }

std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& data) {
  z_stream z{};
  // Window bits 15 + 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::bad_alloc();
  return out;
}

std::string EncodeHtml(const GardenScene& scene, const std::string& title, bool instancing) {
  std::string page = ViewerPageTemplate();
  if (page.empty()) return {};
  // The data first: base64 holds no '@', so the title's marker is still
  // the only one after it, whatever the title says.
  // The page's GLB is always the compact one: the viewer decodes its
  // meshoptimizer streams and WebP textures.
  ReplaceOnce(page, "@GARDEN_DATA@", Base64(Gzip(EncodeGlb(scene, {.compress = true, .instancing = instancing}))));
  ReplaceOnce(page, "@TITLE@", EscapeHtml(title));
  return page;
}
