/*
 * Draws textured quads, solid and rounded shapes, nine-slice panels, particles and laid-out text
 * into a frame's pixel rows on the CPU. Quads are described by a matrix that takes the unit square
 * to frame pixels. PrepareBox turns that matrix into a pixel box cut to the top of the clip stack,
 * and the row loops walk the box, using the inverse matrix to find texels. Textured rows are
 * gathered in scratch buffers, tinted, masked and then blended by the span kernels. The buffers
 * and the clip stack belong to the renderer and are shared by its draws, so two threads must not
 * draw through one renderer at once.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pixel_ops.h"

namespace engine {

using priv::Div255;

namespace {

// The negated test sends NaN to 0 along with negatives, and the two early returns keep the cast in
// range. 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// alpha_scale touches alpha alone because pixels are straight alpha: fading must leave r, g and b
// as they are.
Color32 ToColor32(Color c, float alpha_scale = 1) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha_scale)};
}

// The first pixel whose centre is at or after `edge`.
int FirstPixelAt(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// The weights add up to 256 on each axis, so the sum is scaled by 65536 and 32768 rounds it to
// nearest. With 0 on the left, 255 on the right and fx = 128, both rows give 32640, and (32640 *
// 256 + 32768) >> 16 = 128.
Color32 Lerp2D(Color32 p00, Color32 p10, Color32 p01, Color32 p11, uint32_t fx, uint32_t fy) {
  // fx, fy in 0..256; two passes keep every product inside 32 bits.
  auto channel = [&](uint8_t Color32::*c) {
    uint32_t top = p00.*c * (256 - fx) + p10.*c * fx;
    uint32_t bottom = p01.*c * (256 - fx) + p11.*c * fx;
    return static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
  };
  return {channel(&Color32::r), channel(&Color32::g), channel(&Color32::b), channel(&Color32::a)};
}

struct MaterialParams {
  float alpha = 1;
  float cells_u = 0, cells_v = 0;  // pixelation when both are > 0
  // Borrowed: ReadMaterial drops its own shared_ptr on return, so another owner must keep the mask
  // alive until the draw ends.
  const Texture* mask = nullptr;
};

MaterialParams ReadMaterial(const Material* material) {
  MaterialParams p;
  if (!material) return p;
  p.alpha = std::clamp(material->GetFloat("_Alpha", 1.0f), 0.0f, 1.0f);
  float u = material->GetFloat("_PixelCountU", 0), v = material->GetFloat("_PixelCountV", 0);
  // Both counts must be usable or neither is stored. The drawing code relies on this and tests
  // cells_u alone.
  if (u > 0 && v > 0 && std::isfinite(u) && std::isfinite(v)) {
    p.cells_u = u;
    p.cells_v = v;
  }
  if (material->HasTexture("_MaskTex")) {
    std::shared_ptr<Texture> mask = material->GetTexture("_MaskTex");
    // A mask without pixels is treated as no mask, since clamping a lookup to width - 1 would give
    // index -1.
    if (mask && mask->width() > 0 && mask->height() > 0) p.mask = mask.get();
  }
  return p;
}

// Centre of the cell holding t (0..1) when [0, 1) is cut into `cells` equal parts.
float CellCentre(float t, float cells) {
  // With t = 0.6 and 4 cells the index is 2 and the result 2.5 / 4 = 0.625. The first clamp keeps
  // t = 1 in the last cell. The final min matters for fractional counts: with 2.5 cells the last
  // centre would land on 1, outside the range.
  float index = std::floor(std::clamp(t, 0.0f, 0.99999f) * cells);
  return std::min((index + 0.5f) / cells, 0.99999f);
}

}  // namespace

// Carries the settled inputs of a quad from DrawQuad or FillQuad to the row loops, which do not
// check them again. FillQuad sets just the colour and the inverse, and the null texture then
// selects the solid path in DrawGeneral.
struct Renderer::QuadJob {
  const Texture* texture = nullptr;  // nullptr: solid colour
  Color32 color;                     // tint (textured) or fill colour (solid)
  Matrix2D inverse;                  // frame -> unit square
  float sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle in texels
  // Nearest sampling clamps to these limits too, so texels next to the source rectangle do not
  // bleed in at its edges.
  int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // texels bilinear sampling may read (inclusive)
  bool bilinear = false;
  MaterialParams material;
};

// Takes (0, 0) to the rect's origin and (1, 1) to its far corner. b and c are exactly zero, which
// is what routes the quad to the axis-aligned code.
Matrix2D QuadFromRect(const Rect& rect) { return {rect.width, 0, 0, rect.height, rect.x, rect.y}; }

// The right-hand matrix first moves the middle of the unit square to the origin, so that scaling
// and rotation happen about the quad's centre instead of its corner.
Matrix2D QuadFromCenter(Vector2 center, Vector2 size, float degrees) {
  return Matrix2D::TRS(center, degrees, size) * Matrix2D{1, 0, 0, 1, -0.5f, -0.5f};
}

// The first clip box is the whole frame. PopClip leaves it in place, so clips_.back() is valid for
// every draw.
Renderer::Renderer(Frame& frame) : frame_(frame) { clips_.push_back({0, 0, frame.width(), frame.height()}); }

void Renderer::PushClip(const Rect& rect) {
  // The frame may have been resized since the renderer was made.
  clips_[0] = {0, 0, frame_.width(), frame_.height()};
  // This reference must not be used after the push_back below, which may move the stored boxes.
  const Box& top = clips_.back();
  // Both edges round by the same rule, so clips that share an edge neither overlap nor leave a
  // gap: 10.4 gives 10 and 10.6 gives 11 whether it is a right or a left edge.
  Box box{FirstPixelAt(rect.x), FirstPixelAt(rect.y), FirstPixelAt(rect.x + rect.width),
          FirstPixelAt(rect.y + rect.height)};
  // An empty or NaN-sized rect still pushes a box, one that admits no pixels, so that every
  // PushClip can be paired with a PopClip.
  if (!(rect.width > 0) || !(rect.height > 0)) box = {0, 0, 0, 0};
  box = {std::max(box.x0, top.x0), std::max(box.y0, top.y0), std::min(box.x1, top.x1), std::min(box.y1, top.y1)};
  // Rects that do not meet produce crossed edges. Collapsing them keeps the width and height
  // reported by CurrentClip from going negative.
  if (box.x1 < box.x0) box.x1 = box.x0;
  if (box.y1 < box.y0) box.y1 = box.y0;
  clips_.push_back(box);
}

void Renderer::PopClip() {
  // An extra PopClip is ignored, because removing the base box would leave the draws without a
  // clip.
  if (clips_.size() > 1) clips_.pop_back();
}

// Reports the effective clip in whole pixels, so a pushed rect comes back rounded and cut by the
// clips around it.
Rect Renderer::CurrentClip() const {
  const Box& b = clips_.back();
  return {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
          static_cast<float>(b.y1 - b.y0)};
}

// The buffer grows but does not shrink, and it still holds pixels from earlier rows, so callers
// must write an entry before reading it. A later, larger request may move it and invalidate the
// pointer.
Color32* Renderer::ScratchRow(int n) {
  if (scratch_.size() < static_cast<size_t>(n)) scratch_.resize(static_cast<size_t>(n));
  return scratch_.data();
}

// Kept apart from ScratchRow because a masked row needs its colours and its coverage at the same
// time. The same growth and pointer rules apply.
uint8_t* Renderer::ScratchCoverage(int n) {
  if (coverage_.size() < static_cast<size_t>(n)) coverage_.resize(static_cast<size_t>(n));
  return coverage_.data();
}

// Bounds the transformed unit square from its four corners, which also covers rotated and mirrored
// quads. Use `box` only when this returns true: a non-finite corner returns before it is written.
bool Renderer::PrepareBox(const Matrix2D& m, Box& box) const {
  Vector2 corners[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({0, 1}), m.Apply({1, 1})};
  float min_x = corners[0].x, max_x = corners[0].x, min_y = corners[0].y, max_y = corners[0].y;
  for (const Vector2& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    min_x = std::min(min_x, c.x), max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y), max_y = std::max(max_y, c.y);
  }
  Box clip = clips_.back();
  // The stacked box may date from before the frame shrank, so it is limited again here to keep
  // Row(y) accesses inside the frame.
  clip.x1 = std::min(clip.x1, frame_.width());
  clip.y1 = std::min(clip.y1, frame_.height());
  // Bounds are clamped before converting so huge coordinates cannot overflow an int.
  auto to_pixel = [](float edge, int lo, int hi) {
    return std::clamp(FirstPixelAt(std::clamp(edge, -1e6f, 1e6f)), lo, hi);
  };
  box = {to_pixel(min_x, clip.x0, clip.x1), to_pixel(min_y, clip.y0, clip.y1), to_pixel(max_x, clip.x0, clip.x1),
         to_pixel(max_y, clip.y0, clip.y1)};
  // A quad that covers no pixel centre ends here: edges at 3.6 and 4.4 both round to 4, leaving an
  // empty box.
  return box.x0 < box.x1 && box.y0 < box.y1;
}

// Does the checks that can reject a draw, resolves the source rectangle to texel limits, and then
// picks the row loop. A null texture is replaced by the white one, so the tint itself becomes the
// drawn colour.
void Renderer::DrawQuad(const Texture* texture, const Rect& source, const Matrix2D& transform, Color tint,
                        float opacity, const Material* material) {
  if (!texture) texture = Texture::White().get();
  if (texture->width() <= 0 || texture->height() <= 0) return;
  QuadJob job;
  job.material = ReadMaterial(material);
  // Opacity, material alpha and tint alpha are multiplied as floats and rounded once, so faint
  // products do not gather rounding errors.
  job.color = ToColor32(tint, opacity * job.material.alpha);
  if (job.color.a == 0) return;
  float det = transform.a * transform.d - transform.b * transform.c;
  // The determinant is the signed area of the quad in pixels. Near zero there is no usable
  // inverse, and the negated comparison rejects NaN as well. Mirrored quads have a negative
  // determinant and pass.
  if (!(std::fabs(det) > 1e-12f)) return;
  Box box;
  if (!PrepareBox(transform, box)) return;

  job.texture = texture;
  job.inverse = transform.Inverse();
  Rect src = source;
  // An empty source means the whole texture, which DrawParticles relies on. DrawNineSlice has to
  // skip its empty slices for the same reason.
  if (!(src.width > 0) || !(src.height > 0))
    src = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  job.sx = src.x, job.sy = src.y, job.sw = src.width, job.sh = src.height;
  job.cx0 = std::clamp(static_cast<int>(std::floor(src.x)), 0, texture->width() - 1);
  job.cy0 = std::clamp(static_cast<int>(std::floor(src.y)), 0, texture->height() - 1);
  // The end is inclusive: a source starting at 16 with width 16 gives 16..31, and one ending at
  // 31.5 also reaches texel 31. Using cx0 as the lower bound keeps at least one texel in range.
  job.cx1 = std::clamp(static_cast<int>(std::ceil(src.x + src.width)) - 1, job.cx0, texture->width() - 1);
  job.cy1 = std::clamp(static_cast<int>(std::ceil(src.y + src.height)) - 1, job.cy0, texture->height() - 1);
  // Pixelation turns filtering off, so a cell shows the colour of one texel and not a blend of
  // neighbours.
  job.bilinear = texture->filter == FilterMode::Bilinear && job.material.cells_u == 0;

  // With b and c zero, u depends on x alone and v on y alone, which is what lets DrawAxisAligned
  // reuse one column table for all rows.
  if (transform.b == 0 && transform.c == 0) DrawAxisAligned(job, box);
  else DrawGeneral(job, box);
}

void Renderer::DrawSprite(const Texture& texture, const Rect& source, const Rect& dest, Color tint, float opacity,
                          const Material* material) {
  DrawQuad(&texture, source, QuadFromRect(dest), tint, opacity, material);
}

void Renderer::DrawAxisAligned(const QuadJob& job, const Box& box) {
  const Texture& tex = *job.texture;
  const Matrix2D& inv = job.inverse;
  const int width = box.x1 - box.x0;
  const MaterialParams& mat = job.material;
  const bool pixelate = mat.cells_u > 0;

  // Per-column texel (and weight) tables: the same for every row of an axis-aligned quad.
  columns_.resize(static_cast<size_t>(width) * 2);
  weights_.resize(static_cast<size_t>(width));
  // One allocation holds two tables: the first `width` entries are the left texels, the rest the
  // right neighbours. Nearest sampling leaves the second half unset.
  int* cols = columns_.data();
  int* cols1 = columns_.data() + width;
  int* wx = weights_.data();
  bool exact_columns = true;  // every column lands on a texel centre: bilinear adds nothing
  for (int i = 0; i < width; ++i) {
    float u = std::clamp(inv.a * (static_cast<float>(box.x0 + i) + 0.5f) + inv.tx, 0.0f, 0.99999f);
    if (pixelate) u = CellCentre(u, mat.cells_u);
    float tu = job.sx + u * job.sw;
    if (job.bilinear) {
      // Texel centres sit at half coordinates, hence the shift. For tu = 10.75, p is 10.25, so x0
      // = 10 and w = 64: a quarter of the colour comes from texel 11.
      float p = tu - 0.5f;
      float f = std::floor(p);
      int x0 = static_cast<int>(f);
      int w = static_cast<int>((p - f) * 256.0f + 0.5f);
      // Fractions just under 1 round up to 256. Carrying them to the next texel with weight 0 lets
      // the exact_columns test recognise them.
      if (w >= 256) ++x0, w = 0;
      cols[i] = std::clamp(x0, job.cx0, job.cx1);
      cols1[i] = std::clamp(x0 + 1, job.cx0, job.cx1);
      wx[i] = w;
      if (w != 0) exact_columns = false;
    } else {
      cols[i] = std::clamp(static_cast<int>(std::floor(tu)), job.cx0, job.cx1);
    }
  }
  // True when each pixel steps one texel to the right, as in unscaled drawing. The texel row can
  // then be used in place without gathering. Mirrored quads step the other way and fail the test.
  bool contiguous = true;
  for (int i = 1; i < width && contiguous; ++i) contiguous = cols[i] == cols[i - 1] + 1;

  // Bilinear sampling is done in two passes per row: the two texel rows are blended once over the span of
  // texels the columns touch, then each column blends its two neighbours in that row.
  int span0 = 0, span_n = 0;
  if (job.bilinear && width > 0) {
    // u changes in one direction along the row, so the extremes are at its ends, and taking min
    // and max of both ends handles mirroring. Left texels 5..9 with right neighbours up to 10 give
    // span0 = 5 and span_n = 6.
    span0 = std::min({cols[0], cols[width - 1], cols1[0], cols1[width - 1]});
    int span1 = std::max({cols[0], cols[width - 1], cols1[0], cols1[width - 1]});
    span_n = span1 - span0 + 1;
    // Indices become relative to span0, because vertical_ holds only the span and `row` is
    // advanced by span0 to match.
    for (int i = 0; i < width; ++i) cols[i] -= span0, cols1[i] -= span0;
    vertical_.resize(static_cast<size_t>(span_n));
    weight_lanes_.resize(static_cast<size_t>(width) * 8);
    priv::FillWeightLanes(weight_lanes_.data(), wx, width);
  }

  std::vector<int> mask_cols;
  if (mat.mask) {
    mask_cols.resize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
      // The mask spans the whole quad, not the source rectangle, and uses u before CellCentre, so
      // it keeps its detail when the image is pixelated.
      float u = std::clamp(inv.a * (static_cast<float>(box.x0 + i) + 0.5f) + inv.tx, 0.0f, 0.99999f);
      mask_cols[static_cast<size_t>(i)] = std::min(static_cast<int>(u * static_cast<float>(mat.mask->width())),
                                                   mat.mask->width() - 1);
    }
  }

  Color32* buffer = ScratchRow(width);
  uint8_t* mask_row = mat.mask ? ScratchCoverage(width) : nullptr;
  // An opaque white tint changes nothing, so without a mask the row can skip the copy and the
  // multiply.
  const bool plain_tint = job.color == Color32{255, 255, 255, 255};
  const Color32* pixels = tex.data();
  const int tex_w = tex.width();

  for (int y = box.y0; y < box.y1; ++y) {
    float v = std::clamp(inv.d * (static_cast<float>(y) + 0.5f) + inv.ty, 0.0f, 0.99999f);
    float t = 1.0f - v;  // texture rows count from the bottom
    if (pixelate) t = CellCentre(t, mat.cells_v);
    float tv = job.sy + t * job.sh;
    Color32* dst = frame_.Row(y) + box.x0;
    // May be redirected below to the texture's own row or to vertical_, which saves a copy when
    // the texels are already in order.
    const Color32* src_span = buffer;

    if (job.bilinear) {
      float p = tv - 0.5f;
      float f = std::floor(p);
      int y0 = static_cast<int>(f);
      uint32_t fy = static_cast<uint32_t>((p - f) * 256.0f + 0.5f);
      if (fy >= 256) ++y0, fy = 0;
      const Color32* r0 = pixels + static_cast<size_t>(std::clamp(y0, job.cy0, job.cy1)) * tex_w;
      const Color32* r1 = pixels + static_cast<size_t>(std::clamp(y0 + 1, job.cy0, job.cy1)) * tex_w;
      const Color32* row = r0 + span0;
      // A zero weight means the row falls on texel centres, so r0 is read directly and the
      // vertical pass is skipped.
      if (fy != 0) {
        priv::LerpRows(vertical_.data(), r0 + span0, r1 + span0, fy, span_n);
        row = vertical_.data();
      }
      if (exact_columns) {
        if (contiguous) src_span = row + cols[0];
        else
          for (int i = 0; i < width; ++i) buffer[i] = row[cols[i]];
      } else {
        priv::LerpColumns(buffer, row, cols, cols1, weight_lanes_.data(), width);
      }
    } else {
      int row = std::clamp(static_cast<int>(std::floor(tv)), job.cy0, job.cy1);
      const Color32* r0 = pixels + static_cast<size_t>(row) * tex_w;
      if (contiguous) src_span = r0 + cols[0];
      else
        for (int i = 0; i < width; ++i) buffer[i] = r0[cols[i]];
    }

    if (!plain_tint || mask_row) {
      // ModulateSpan writes in place, so pixels still lying in the texture or in vertical_ must be
      // moved to the scratch row first.
      if (src_span != buffer) std::copy_n(src_span, width, buffer);
      src_span = buffer;
      priv::ModulateSpan(buffer, job.color, width);
      if (mask_row) {
        int my = std::min(static_cast<int>(t * static_cast<float>(mat.mask->height())), mat.mask->height() - 1);
        // t was replaced by its cell centre above, so the mask row is worked out again from v to
        // match the unpixelated mask columns.
        if (pixelate) my = std::min(static_cast<int>((1.0f - v) * static_cast<float>(mat.mask->height())),
                                    mat.mask->height() - 1);
        const Color32* mrow = mat.mask->data() + static_cast<size_t>(my) * mat.mask->width();
        for (int i = 0; i < width; ++i) mask_row[i] = mrow[mask_cols[static_cast<size_t>(i)]].a;
        priv::ScaleAlphaSpan(buffer, mask_row, width);
      }
    }
    priv::BlendSpan(dst, src_span, width);
  }
}

// Handles rotated and skewed quads. u and v are linear in x along a row, so the covered pixels
// form one run, which is solved for directly instead of testing the whole box.
void Renderer::DrawGeneral(const QuadJob& job, const Box& box) {
  const Matrix2D& inv = job.inverse;
  const MaterialParams& mat = job.material;
  const Texture* tex = job.texture;
  const int tex_w = tex ? tex->width() : 0;
  Color32* buffer = ScratchRow(box.x1 - box.x0);
  uint8_t* mask_row = mat.mask ? ScratchCoverage(box.x1 - box.x0) : nullptr;

  for (int y = box.y0; y < box.y1; ++y) {
    float cy = static_cast<float>(y) + 0.5f;
    // u(x) = inv.a * x + u0 and v(x) = inv.b * x + v0 at pixel centres x; keep 0 <= u, v < 1.
    float u0 = inv.c * cy + inv.tx, v0 = inv.d * cy + inv.ty;
    float lo = static_cast<float>(box.x0) + 0.5f, hi = static_cast<float>(box.x1) - 0.5f;
    // Narrows [lo, hi] to the x range where base + slope * x lies between 0 and 1. Slope 0.1 and
    // base -1 give 10 to 20.
    auto limit = [&](float slope, float base) {
      if (std::fabs(slope) < 1e-12f) {
        // On a flat slope the row is wholly in or wholly out. Setting hi below lo marks it empty,
        // and a second call cannot undo that, since it can only raise lo and lower hi.
        if (base < 0 || base >= 1) hi = lo - 1;
        return;
      }
      float a = (0 - base) / slope, b = (1 - base) / slope;
      // A negative slope reaches 1 before 0, so the two crossings are put in ascending order.
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    limit(inv.a, u0);
    limit(inv.b, v0);
    if (hi < lo) continue;
    // lo and hi are measured at pixel centres. lo = 10.2 starts at pixel 10 (centre 10.5), and hi
    // = 20.4 gives an exclusive end of 20, so the last pixel is 19 (centre 19.5).
    int x0 = std::max(box.x0, static_cast<int>(std::ceil(lo - 0.5f)));
    int x1 = std::min(box.x1, static_cast<int>(std::floor(hi - 0.5f)) + 1);
    // The analytic ends can be off by rounding; trim pixels whose centre falls outside.
    auto inside = [&](int x) {
      float cx = static_cast<float>(x) + 0.5f;
      float u = inv.a * cx + u0, v = inv.b * cx + v0;
      return u >= 0 && u < 1 && v >= 0 && v < 1;
    };
    while (x0 < x1 && !inside(x0)) ++x0;
    while (x1 > x0 && !inside(x1 - 1)) --x1;
    if (x0 >= x1) continue;
    const int n = x1 - x0;
    Color32* dst = frame_.Row(y) + x0;

    if (!tex) {
      priv::BlendColorSpan(dst, job.color, n);
      continue;
    }
    // The scratch buffers are indexed from the start of this row's run, not from box.x0.
    for (int i = 0; i < n; ++i) {
      float cx = static_cast<float>(x0 + i) + 0.5f;
      float u = std::clamp(inv.a * cx + u0, 0.0f, 0.99999f);
      float t = 1.0f - std::clamp(inv.b * cx + v0, 0.0f, 0.99999f);
      // The mask is sampled before u and t are snapped to cells, as in DrawAxisAligned.
      if (mask_row) {
        int mx = std::min(static_cast<int>(u * static_cast<float>(mat.mask->width())), mat.mask->width() - 1);
        int my = std::min(static_cast<int>(t * static_cast<float>(mat.mask->height())), mat.mask->height() - 1);
        mask_row[i] = mat.mask->data()[static_cast<size_t>(my) * mat.mask->width() + mx].a;
      }
      if (mat.cells_u > 0) {
        u = CellCentre(u, mat.cells_u);
        t = CellCentre(t, mat.cells_v);
      }
      float tu = job.sx + u * job.sw, tv = job.sy + t * job.sh;
      if (job.bilinear) {
        float px = tu - 0.5f, py = tv - 0.5f;
        float fx = std::floor(px), fy = std::floor(py);
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        // Truncation keeps the weight within the 0..256 that Lerp2D accepts, so there is no carry
        // to the next texel as in DrawAxisAligned.
        uint32_t wx = static_cast<uint32_t>((px - fx) * 256.0f);
        uint32_t wy = static_cast<uint32_t>((py - fy) * 256.0f);
        int xa = std::clamp(ix, job.cx0, job.cx1), xb = std::clamp(ix + 1, job.cx0, job.cx1);
        const Color32* ra = tex->data() + static_cast<size_t>(std::clamp(iy, job.cy0, job.cy1)) * tex_w;
        const Color32* rb = tex->data() + static_cast<size_t>(std::clamp(iy + 1, job.cy0, job.cy1)) * tex_w;
        buffer[i] = Lerp2D(ra[xa], ra[xb], rb[xa], rb[xb], wx, wy);
      } else {
        int ix = std::clamp(static_cast<int>(std::floor(tu)), job.cx0, job.cx1);
        int iy = std::clamp(static_cast<int>(std::floor(tv)), job.cy0, job.cy1);
        buffer[i] = tex->data()[static_cast<size_t>(iy) * tex_w + ix];
      }
    }
    priv::ModulateSpan(buffer, job.color, n);
    if (mask_row) priv::ScaleAlphaSpan(buffer, mask_row, n);
    priv::BlendSpan(dst, buffer, n);
  }
}

// Cuts source and destination into a 3 by 3 grid and draws each part as a quad. Borders are in
// texels, and border_scale says how many frame pixels a border texel takes. Corners keep that
// scale while the edges and the middle stretch.
void Renderer::DrawNineSlice(const Texture& texture, const Rect& source, const Borders& borders, const Rect& dest,
                             Color tint, float opacity, float border_scale) {
  Rect src = source;
  if (!(src.width > 0) || !(src.height > 0))
    src = {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
  float l = std::max(0.0f, borders.left) * border_scale, r = std::max(0.0f, borders.right) * border_scale;
  float b = std::max(0.0f, borders.bottom) * border_scale, t = std::max(0.0f, borders.top) * border_scale;
  // Borders too wide for the destination shrink in proportion: 30 and 10 in a width of 20 are
  // halved to 15 and 5, which leaves the middle column empty.
  if (l + r > dest.width && l + r > 0) {
    float k = std::max(0.0f, dest.width) / (l + r);
    l *= k, r *= k;
  }
  if (t + b > dest.height && t + b > 0) {
    float k = std::max(0.0f, dest.height) / (t + b);
    t *= k, b *= k;
  }
  const float sx[4] = {src.x, src.x + borders.left, src.x + src.width - borders.right, src.x + src.width};
  // Screen rows go down while texture rows go up: the top slice comes from the texture's top rows.
  const float sy[4] = {src.y + src.height, src.y + src.height - borders.top, src.y + borders.bottom, src.y};
  const float dx[4] = {dest.x, dest.x + l, dest.x + dest.width - r, dest.x + dest.width};
  const float dy[4] = {dest.y, dest.y + t, dest.y + dest.height - b, dest.y + dest.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // sy runs downwards, so sy[j + 1] is the lower texture edge. With height 32, a top border of
      // 8 and src.y = 0, the first slice starts at 24 and is 8 high.
      Rect s{sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]};
      Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // This test is needed for correctness: DrawQuad would take an empty source as the whole
      // texture and squeeze it into the slice.
      if (s.width > 0 && s.height > 0 && d.width > 0 && d.height > 0)
        DrawQuad(&texture, s, QuadFromRect(d), tint, opacity, nullptr);
    }
}

void Renderer::FillRect(const Rect& rect, Color color) {
  // Without this, a rect with both sizes negative would be drawn as a mirrored quad, since
  // FillQuad looks only at the determinant's magnitude.
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  FillQuad(QuadFromRect(rect), color);
}

void Renderer::FillQuad(const Matrix2D& transform, Color color) {
  QuadJob job;
  job.color = ToColor32(color);
  if (job.color.a == 0) return;
  float det = transform.a * transform.d - transform.b * transform.c;
  if (!(std::fabs(det) > 1e-12f)) return;
  Box box;
  if (!PrepareBox(transform, box)) return;
  // The box already holds exactly the covered pixels of an upright quad, so no inverse is needed.
  if (transform.b == 0 && transform.c == 0) {
    for (int y = box.y0; y < box.y1; ++y) priv::BlendColorSpan(frame_.Row(y) + box.x0, job.color, box.x1 - box.x0);
    return;
  }
  job.inverse = transform.Inverse();
  DrawGeneral(job, box);
}

void Renderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  // Limiting the radius to half the shorter side keeps left <= right and top <= bottom, which the
  // distance tests below depend on.
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2);
  if (radius < 0.5f) return FillRect(rect, color);
  Color32 c = ToColor32(color);
  if (c.a == 0) return;
  Box box;
  if (!PrepareBox(QuadFromRect(rect), box)) return;
  const int width = box.x1 - box.x0;
  uint8_t* coverage = ScratchCoverage(width);
  const float left = rect.x + radius, right = rect.x + rect.width - radius;
  const float top = rect.y + radius, bottom = rect.y + rect.height - radius;
  for (int y = box.y0; y < box.y1; ++y) {
    float cy = static_cast<float>(y) + 0.5f;
    // How far the row lies beyond the corner centres. Zero means the straight band, where the
    // whole row is solid.
    float dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0);
    Color32* dst = frame_.Row(y) + box.x0;
    if (dy == 0) {
      priv::BlendColorSpan(dst, c, width);
      continue;
    }
    for (int i = 0; i < width; ++i) {
      float cx = static_cast<float>(box.x0 + i) + 0.5f;
      float dx = cx < left ? left - cx : (cx > right ? cx - right : 0);
      float d = std::sqrt(dx * dx + dy * dy);
      // Coverage fades over one pixel centred on the outline. With radius 8, a distance of 7.5
      // gives 255, 8 gives 128 and 8.5 gives 0.
      coverage[i] = ToByte(radius - d + 0.5f);
    }
    priv::BlendCoverageSpan(dst, c, coverage, width);
  }
}

// Fills a rounded rect whose edge fades over `softness` pixels, half inside the outline and half
// outside. `covered` may be null. Otherwise the runs of uniform coverage leave out its pixels,
// while the runs with per-pixel coverage still paint across it.
void Renderer::FillSoftRoundedRect(const Rect& rect, float radius, float softness, Color color, const Rect* covered) {
  if (!(rect.width > 0) || !(rect.height > 0) || !std::isfinite(softness)) return;
  Color32 c = ToColor32(color);
  if (c.a == 0) return;
  const float half_w = rect.width / 2, half_h = rect.height / 2;
  radius = std::clamp(radius, 0.0f, std::min(half_w, half_h));
  softness = std::clamp(softness, 1.0f, 1e4f);
  const float reach = softness / 2;  // how far the fade reaches past the edge
  Box box;
  // The box is grown by `reach` because the outer half of the fade lies outside the rect.
  if (!PrepareBox(QuadFromRect({rect.x - reach, rect.y - reach, rect.width + 2 * reach, rect.height + 2 * reach}), box))
    return;
  const int width = box.x1 - box.x0;
  uint8_t* coverage = ScratchCoverage(width);
  const float cx0 = rect.x + half_w, cy0 = rect.y + half_h;
  // Half extents of the inner rectangle whose corners are the centres of the corner arcs.
  const float inner_w = half_w - radius, inner_h = half_h - radius;
  // The pixels of `covered` in whole pixels: rows [hole_y0, hole_y1) skip the columns [hole_x0, hole_x1).
  int hole_x0 = 0, hole_x1 = 0, hole_y0 = 0, hole_y1 = 0;
  if (covered && covered->width > 0 && covered->height > 0) {
    hole_x0 = FirstPixelAt(std::max(covered->x, -1e6f)), hole_x1 = FirstPixelAt(std::min(covered->x + covered->width, 1e6f));
    hole_y0 = FirstPixelAt(std::max(covered->y, -1e6f)), hole_y1 = FirstPixelAt(std::min(covered->y + covered->height, 1e6f));
  }
  for (int y = box.y0; y < box.y1; ++y) {
    const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy0) - inner_h;
    // Signed distance to the rounded outline: negative inside.
    auto distance = [&](int x) {
      const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx0) - inner_w;
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      // For half sizes 50 by 30 and radius 10, the inner sizes are 40 and 20. The point 50 to the
      // right of the centre has qx = 10 and qy = -20, so the result is 10 + 0 - 10 = 0, on the
      // outline.
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    auto edge = [&](int from, int to) {
      if (from >= to) return;
      // Gives 0.5 on the outline, 1 at `reach` inside and 0 at `reach` outside. Every run starts
      // again at coverage[0], so it must be blended before the next one is computed.
      for (int x = from; x < to; ++x) coverage[x - from] = ToByte(0.5f - distance(x) / softness);
      priv::BlendCoverageSpan(frame_.Row(y) + from, c, coverage, to - from);
    };
    const bool holed = y >= hole_y0 && y < hole_y1 && hole_x0 < hole_x1;
    auto solid = [&](int from, int to, Color32 fill) {
      if (holed) {
        // The clamps ensure from <= a <= b <= to, so neither piece gets a negative length. For a
        // run 10..50, a hole 20..30 leaves 10..20 and 30..50, and a hole 60..70 leaves the run
        // whole.
        const int a = std::clamp(hole_x0, from, to), b = std::clamp(hole_x1, a, to);
        priv::BlendColorSpan(frame_.Row(y) + from, fill, a - from);
        priv::BlendColorSpan(frame_.Row(y) + b, fill, to - b);
      } else {
        priv::BlendColorSpan(frame_.Row(y) + from, fill, to - from);
      }
    };
    // Along the row the coverage only falls with |dx|: it is full out to `full` from the centre, zero
    // past `zero`, and only the pixels between need their distance. Above and below the straight band
    // the columns between the corners share one coverage, full or faded.
    const float oy = std::max(qy, 0.0f);
    const auto half_at = [&](float dist) {  // |dx| where the outline at distance `dist` crosses this row
      // Pythagoras in the corner circle: with inner_w = 40, dist = 10 and oy = 6, the crossing is
      // at 40 + 8 = 48. A row beyond the circle has no crossing and yields -1.
      const float t = dist * dist - oy * oy;
      return t > 0 ? inner_w + std::sqrt(t) : -1.0f;
    };
    const float zero = half_at(radius + reach);
    if (zero <= 0 && qy > 0) continue;
    const float full = qy > 0 ? (radius - reach > qy ? half_at(radius - reach) : -1.0f)
                              : (qy <= radius - reach ? half_at(radius - reach) : -1.0f);
    const int x0 = std::clamp(FirstPixelAt(cx0 - zero), box.x0, box.x1);
    const int x1 = std::clamp(FirstPixelAt(cx0 + zero), x0, box.x1);
    if (full > 0) {
      const int f0 = std::clamp(FirstPixelAt(cx0 - full), x0, x1), f1 = std::clamp(FirstPixelAt(cx0 + full), f0, x1);
      edge(x0, f0);
      solid(f0, f1, c);
      edge(f1, x1);
    } else if (qy > 0) {
      const int m0 = std::clamp(FirstPixelAt(cx0 - inner_w), x0, x1), m1 = std::clamp(FirstPixelAt(cx0 + inner_w), m0, x1);
      Color32 faded = c;
      // Between the corner centres qx is not positive, so the distance reduces to qy - radius for
      // the whole run. The product is at most 255 * 255, the limit of Div255: alpha 200 at
      // coverage 128 gives 100.
      faded.a = static_cast<uint8_t>(Div255(c.a * ToByte(0.5f - (qy - radius) / softness)));
      edge(x0, m0);
      solid(m0, m1, faded);
      edge(m1, x1);
    } else {
      edge(x0, x1);
    }
  }
}

// Particles are blended in span order, so later ones lie over earlier ones. A size that is zero,
// negative or NaN is skipped.
void Renderer::DrawParticles(std::span<const Particle> particles, const Texture* texture) {
  for (const Particle& p : particles) {
    if (!(p.size > 0)) continue;
    // An unrotated particle gets a matrix with b and c exactly zero and so takes the cheaper
    // axis-aligned route.
    Matrix2D m = p.rotation == 0 ? QuadFromRect({p.position.x - p.size / 2, p.position.y - p.size / 2, p.size, p.size})
                                 : QuadFromCenter(p.position, {p.size, p.size}, p.rotation);
    if (texture) DrawQuad(texture, {}, m, p.color);
    else FillQuad(m, p.color);
  }
}

// Returns the layout even when the colour is fully transparent, so a caller can measure the text
// or pass the layout to DrawLayout again without rebuilding it.
TextLayout Renderer::DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style) {
  TextLayout layout = TextLayout::Build(utf8, rect, style);
  DrawLayout(layout, style.color);
  return layout;
}

// Treats glyph bitmaps as coverage for a single colour. Glyphs sit on whole pixels, so clipping is
// integer arithmetic and needs no matrix or PrepareBox.
void Renderer::DrawLayout(const TextLayout& layout, Color color) {
  Color32 c = ToColor32(color);
  if (c.a == 0) return;
  Box clip = clips_.back();
  clip.x1 = std::min(clip.x1, frame_.width());
  clip.y1 = std::min(clip.y1, frame_.height());
  for (const PlacedGlyph& g : layout.glyphs()) {
    int x0 = std::max(g.x, clip.x0), x1 = std::min(g.x + g.glyph->width, clip.x1);
    int y0 = std::max(g.y, clip.y0), y1 = std::min(g.y + g.glyph->height, clip.y1);
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y) {
      // Skips the bitmap rows above the clip and the columns left of it. A glyph at x = -3 with
      // the clip at 0 starts reading at its column 3.
      const uint8_t* cov = g.glyph->alpha.data() + static_cast<size_t>(y - g.y) * g.glyph->width + (x0 - g.x);
      priv::BlendCoverageSpan(frame_.Row(y) + x0, c, cov, x1 - x0);
    }
  }
}

}  // namespace engine
