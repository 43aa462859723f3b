/*
 * Draws the canvases as textured triangles gathered in one vertex list. Draw collects the root
 * canvases, sorts them and lets DrawObject walk each tree, where images and text become quads or
 * fans that all pass through Push. Push applies the current placement and splits the list into
 * batches by texture and clip, and Flush uploads the list, draws the batches in order and empties
 * both. The clip travels down the tree by value, while the placement is a member that DrawObject
 * saves and restores. DrawLabel and DrawBox use the same lists and flush at once, so they land on
 * top of what was drawn before.
 */
#include "engine/ui/internal/ui_renderer.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/small_sort.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zs {
namespace {

// Positions arrive in pixels with (0, 0) at the bottom left and are mapped to -1 to 1: on a screen
// 1920 wide, x = 960 becomes 0.
const char* kVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The vertex colour multiplies the texture, so plain boxes use the white texture and need no
// shader of their own.
const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

constexpr float kRadialStep = Mathf::kPI / 24;  // radial fills bend in steps of 7.5 degrees

// Rectangles that do not meet give a size of zero, never a negative one: x from 0 to 10 against 20
// to 25 gives x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Exact comparison is enough, since a clip is copied unchanged down the tree. Two that differ by
// rounding only cost another batch.
bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether an object clips what lies under it: a scroll rect without a viewport, or the viewport of one.
bool Clips(const GameObject& go) {
  if (const ScrollRect* own = go.GetComponent<ScrollRect>(); own && own->enabled() && !own->viewport.get()) return true;
  // A viewport counts only as a direct child of its scroll rect.
  const Transform* parent = go.transform().parent();
  if (!parent) return false;
  const ScrollRect* s = parent->gameObject().GetComponent<ScrollRect>();
  const RectTransform* rt = go.GetComponent<RectTransform>();
  return s && s->enabled() && rt && s->viewport.get() == rt;
}

// Where a ray from `c` at `angle` leaves the rectangle.
Vector2 OnEdge(const Rect& r, Vector2 c, float angle) {
  Vector2 d(std::cos(angle), std::sin(angle));
  // `t` ends as the distance to the nearest side the ray faces. Components near zero are left out,
  // as the division would blow up. In a 100 by 100 rectangle, from (50, 50) at angle 0, only the
  // right side counts: t = 50 and the result is (100, 50).
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  // Never steps backwards: a `c` on a side, with the ray pointing out of it, comes back as it is.
  return c + d * std::max(t, 0.0f);
}

// Backdrops run on past the safe area into the insets' strips, so that a notch shows the panel, not
// what lies behind it: an image as wide as the safe area reaches the screen's sides and the top or
// bottom edge it touches; one as high, the top and bottom and the side it touches. Controls, smaller
// than that, stay where the layout puts them.
Rect IntoInsets(const Rect& r) {
  Screen::Insets i = Screen::safeAreaInsets();
  if (i == Screen::Insets{}) return r;
  constexpr float kNear = 0.5f;  // pixels
  auto left = static_cast<float>(i.left), bottom = static_cast<float>(i.bottom);
  float right = left + static_cast<float>(Screen::safeWidth()), top = bottom + static_cast<float>(Screen::safeHeight());
  float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  bool wide = x0 <= left + kNear && x1 >= right - kNear, high = y0 <= bottom + kNear && y1 >= top - kNear;
  if (!wide && !high) return r;
  // The sides only move outwards. With a left inset of 100 and no others on a 2000 pixel wide
  // screen, a bar from x = 100 to 2000 at the bottom becomes 0 to 2000 and keeps its height.
  if (wide || x0 <= left + kNear) x0 = std::min(x0, 0.0f);
  if (wide || x1 >= right - kNear) x1 = std::max(x1, static_cast<float>(Screen::width()));
  if (high || y0 <= bottom + kNear) y0 = std::min(y0, 0.0f);
  if (high || y1 >= top - kNear) y1 = std::max(y1, static_cast<float>(Screen::height()));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

UiRenderer::UiRenderer(const std::string& fontPath) {
  program_ = gl::BuildProgram("user interface", kVertex, kFragment);
  // Without a program no buffer, texture or font is made.
  if (!program_) return;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The indices match the layout locations in kVertex. The colour is read as four floats starting
  // at `r`, so r, g, b and a must stay adjacent in Vertex.
  gl::FloatAttribute(0, 2, sizeof(Vertex), offsetof(Vertex, x));
  gl::FloatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, u));
  gl::FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, r));
  glBindVertexArray(0);
  white_ = gl::WhiteTexture();
  std::string error;
  // A missing font is not fatal: images still draw, and the text paths test fontTexture_ and
  // return.
  if (font_.Load(fontPath, error))
    fontTexture_ = gl::UploadTexture(font_.atlas(), false, true);
  else
    Log::Errorf("font for the user interface (setting ui.fontPath): {}; text is not drawn", error);
  vertices_.reserve(16384);
  batches_.reserve(256);
  quads_.reserve(1024);
}

// Needs the OpenGL context still current. Sprites that failed to load share white_ in
// fileTextures_, so it may be deleted more than once; OpenGL ignores names that no longer exist.
UiRenderer::~UiRenderer() {
  for (auto& [path, t] : fileTextures_) glDeleteTextures(1, &t);
  for (auto& [key, owned] : madeTextures_) glDeleteTextures(1, &owned.texture);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &fontTexture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

GLuint UiRenderer::TextureOf(const Sprite& sprite) {
  if (const auto& made = sprite.texture()) {
    auto it = madeTextures_.find(made.get());
    // The key is the picture's address, which a new picture can get after the old one is freed.
    // The expired source tells the two apart; the stale texture is then deleted and the new
    // picture uploaded in its place.
    if (it != madeTextures_.end() && !it->second.source.expired()) return it->second.texture;
    if (it != madeTextures_.end()) glDeleteTextures(1, &it->second.texture);
    GLuint t = gl::UploadTexture(*made, false, true);
    madeTextures_[made.get()] = {made, t};
    return t;
  }
  auto it = fileTextures_.find(sprite.path());
  if (it != fileTextures_.end()) return it->second;
  Texture2D picture;
  std::string error;
  // Stays the result when loading fails and is cached like any other, so a bad file is tried only
  // once.
  GLuint t = white_;
  if (LoadImageFile(Assets::PathOf(sprite.path()), picture, error))
    t = gl::UploadTexture(picture, false, true);
  else
    Log::Errorf("sprite {}: {}", sprite.path(), error);  // once: drawn as plain colour from now on
  fileTextures_.emplace(sprite.path(), t);
  return t;
}

void UiRenderer::Push(const Vertex& v, GLuint texture, const Rect& clip) {
  // Only the last batch is ever extended, because reordering would change what covers what.
  // Textures A, B, A therefore make three batches.
  if (batches_.empty() || batches_.back().texture != texture || !SameRect(batches_.back().clip, clip))
    batches_.push_back({texture, clip, vertices_.size(), 0});
  vertices_.push_back(v);
  // Every vertex is placed here, so the callers work in unturned screen pixels. The clip is not
  // turned with it.
  Vector2 at = placement_.Apply(v.x, v.y);
  vertices_.back().x = at.x;
  vertices_.back().y = at.y;
  ++batches_.back().count;
}

void UiRenderer::AddQuad(const Rect& r, float u0, float v0, float u1, float v1, Color c, GLuint texture,
                         const Rect& clip) {
  // Empty or fully transparent quads are dropped before they can open a batch.
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  Vertex a{r.x, r.y, u0, v0, c.r, c.g, c.b, c.a};
  Vertex b{r.x + r.width, r.y, u1, v0, c.r, c.g, c.b, c.a};
  Vertex d{r.x + r.width, r.y + r.height, u1, v1, c.r, c.g, c.b, c.a};
  Vertex e{r.x, r.y + r.height, u0, v1, c.r, c.g, c.b, c.a};
  // Two triangles, a-b-d and a-d-e: six vertices for a quad, as there is no index buffer.
  for (const Vertex& v : {a, b, d, a, d, e}) Push(v, texture, clip);
}

// Draws a partly filled radial image as triangles between a centre and successive points on the
// rectangle's edge. fillOrigin is wrapped into 0 to 3 first, so -1 picks entry 3 and the table
// lookups stay in range.
void UiRenderer::AddFan(const Image& image, const Rect& r, Color c, GLuint texture, const Rect& clip) {
  // The centre and the direction the fill starts from, by method and origin.
  int origin = ((image.fillOrigin % 4) + 4) % 4;
  Vector2 centre = r.center();
  float start = 0, sweep = 2 * Mathf::kPI;
  float half = Mathf::kPI / 2;
  if (image.fillMethod == FillMethod::Radial360) {
    start = std::array<float, 4>{-half, Mathf::kPI, half, 0}[static_cast<std::size_t>(origin)];
  } else if (image.fillMethod == FillMethod::Radial180) {
    sweep = Mathf::kPI;
    std::array<Vector2, 4> edge{Vector2(centre.x, r.y), Vector2(r.x, centre.y), Vector2(centre.x, r.y + r.height),
                                Vector2(r.x + r.width, centre.y)};
    centre = edge[static_cast<std::size_t>(origin)];
    start = std::array<float, 4>{Mathf::kPI, half, 0, -half}[static_cast<std::size_t>(origin)];
  } else {
    sweep = half;
    std::array<Vector2, 4> corner{r.min(), Vector2(r.x, r.y + r.height), r.max(), Vector2(r.x + r.width, r.y)};
    centre = corner[static_cast<std::size_t>(origin)];
    start = std::array<float, 4>{half, 0, -half, Mathf::kPI}[static_cast<std::size_t>(origin)];
  }
  float dir = image.fillClockwise ? -1.0f : 1.0f;
  if (image.fillMethod != FillMethod::Radial360 && image.fillClockwise) {
    // Clockwise from the far arm, so that the fill grows the same way on screen.
    start += sweep;
  }
  // For Radial360 with a fill of 0.25 this is a quarter turn, about twelve steps of 7.5 degrees.
  float total = sweep * image.fillAmount();
  // Texture coordinates follow from the place in the whole rectangle, so the picture stands still
  // while the fill uncovers it.
  auto vertexAt = [&](Vector2 p) {
    return Vertex{p.x, p.y, (p.x - r.x) / r.width, (p.y - r.y) / r.height, c.r, c.g, c.b, c.a};
  };
  Vector2 prev = OnEdge(r, centre, start);
  for (float done = 0; done < total;) {
    // The last step is cut to what remains, so the fill ends at its exact angle and not at a
    // multiple of the step.
    float step = std::min(kRadialStep, total - done);
    done += step;
    Vector2 next = OnEdge(r, centre, start + dir * done);
    // Corners between the two points are kept by the small steps.
    Push(vertexAt(centre), texture, clip);
    Push(vertexAt(prev), texture, clip);
    Push(vertexAt(next), texture, clip);
    prev = next;
  }
}

void UiRenderer::AddImage(const Image& image, const Rect& rect, const Rect& clip) {
  Color c = image.drawColor();
  const Sprite* sprite = image.activeSprite().get();
  GLuint texture = sprite ? TextureOf(*sprite) : white_;
  Rect r = rect;
  if (sprite && image.preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
    float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    // The picture is fitted inside and centred. A square sprite in a 200 by 100 rectangle: 2 > 1,
    // so the width becomes 100 and x moves right by 50. A rectangle too tall for the sprite loses
    // height in the same way.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) / 2;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) / 2;
      r.height = h;
    }
  }
  // A full image is one plain quad whatever its fill method, which spares the fan.
  if (image.GetImageType() != ImageType::Filled || image.fillAmount() >= 1) {
    AddQuad(r, 0, 0, 1, 1, c, texture, clip);
    return;
  }
  float f = image.fillAmount();
  if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
    bool horizontal = image.fillMethod == FillMethod::Horizontal;
    bool fromFar = image.fillOrigin % 2 == 1;  // right or top
    Rect part = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (horizontal) {
      // Rectangle and texture are cut alike, so the picture is not squeezed. At a fill of 0.25
      // from the right of a 200 pixel image, the part is 50 wide, starts 150 in and shows u from
      // 0.75 to 1.
      part.width = r.width * f;
      if (fromFar) part.x = r.x + r.width - part.width;
      u0 = fromFar ? 1 - f : 0;
      u1 = fromFar ? 1 : f;
    } else {
      part.height = r.height * f;
      if (fromFar) part.y = r.y + r.height - part.height;
      v0 = fromFar ? 1 - f : 0;
      v1 = fromFar ? 1 : f;
    }
    AddQuad(part, u0, v0, u1, v1, c, texture, clip);
    return;
  }
  AddFan(image, r, c, texture, clip);
}

void UiRenderer::AddText(const Text& text, const Rect& rect, float scale, const Rect& clip) {
  if (!fontTexture_ || text.text.empty()) return;
  // The font size is multiplied by the scale ScreenRectOf reported, to match the rectangle in
  // pixels. quads_ is a shared scratch list, used up before the next Layout.
  font_.Layout(text.text, static_cast<float>(text.fontSize) * scale, rect, text.alignment, quads_);
  Color c = text.drawColor();
  for (const Font::Quad& q : quads_) AddQuad(q.rect, q.u0, q.v0, q.u1, q.v1, c, fontTexture_, clip);
}

void UiRenderer::DrawObject(const GameObject& go, Rect clip) {
  if (!go.activeInHierarchy()) return;
  // A disabled canvas hides its whole subtree, as it does for VisibleCanvas in the input code.
  if (const Canvas* canvas = go.GetComponent<Canvas>(); canvas && !canvas->enabled()) return;
  float scale = 1;
  Rect rect = RectTransform::ScreenRectOf(go, &scale);
  // Saved after the early returns, so every path that may change placement_ also reaches the line
  // that restores it.
  const Placement outer = placement_;
  Turn(go, rect);
  for (const auto& c : go.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get()))
      AddImage(*image, IntoInsets(rect), clip);
    else if (const auto* text = dynamic_cast<const Text*>(c.get()))
      AddText(*text, rect, scale, clip);
  }
  // Narrowed after the object's own components are added, so its own clipping cuts only the
  // children. `clip` is this call's copy, and siblings keep theirs.
  if (Clips(go)) clip = Intersect(clip, rect);
  const Transform& t = go.transform();
  // Children come after their parent and in order, so later ones cover earlier ones. Raycast
  // breaks its ties by the same rule.
  for (int i = 0; i < t.childCount(); ++i) DrawObject(t.GetChild(i)->gameObject(), clip);
  placement_ = outer;
}

// Adds the object's own scale and turn to placement_, for itself and everything below it. The
// caller restores the old value.
void UiRenderer::Turn(const GameObject& go, const Rect& rect) {
  const Transform& t = go.transform();
  Vector3 scale = t.localScale();
  Quaternion q = t.localRotation();
  if (scale.x == 1 && scale.y == 1 && q == Quat::Identity()) return;
  const Transform* parent = t.parent();
  bool rootCanvas = go.GetComponent<Canvas>() && !(parent && parent->gameObject().GetComponentInParent<Canvas>(true));
  if (rootCanvas) return;  // a root canvas is the screen, wherever its object stands
  // The turn about the screen's axis: where the element's right points.
  Vector3 right = q * Vector3(1, 0, 0);
  float angle = std::atan2(right.y, right.x);
  float c = std::cos(angle), s = std::sin(angle);
  Vector2 pivot = rect.min();
  // The pivot is a fraction of the rectangle; without a RectTransform the lower left corner
  // serves.
  if (const RectTransform* rt = go.GetComponent<RectTransform>())
    pivot += rt->pivot * Vector2(rect.width, rect.height);
  // Local: scale, then turn, about the pivot; then the placement of the parents.
  Placement local{c * scale.x, -s * scale.y, s * scale.x, c * scale.y, 0, 0};
  // The offset is chosen so that the pivot maps to itself. With scale 2 and the pivot at (100,
  // 50), Apply gives (200, 100), so the offset becomes (-100, -50).
  Vector2 moved = local.Apply(pivot.x, pivot.y);
  local.dx = pivot.x - moved.x;
  local.dy = pivot.y - moved.y;
  const Placement& p = placement_;
  // The product applies `local` first and the parents' placement after it; the other order would
  // turn the element about the wrong point.
  placement_ = {p.xx * local.xx + p.xy * local.yx, p.xx * local.xy + p.xy * local.yy,
                p.yx * local.xx + p.yy * local.yx, p.yx * local.xy + p.yy * local.yy,
                p.xx * local.dx + p.xy * local.dy + p.dx, p.yx * local.dx + p.yy * local.dy + p.dy};
}

void UiRenderer::Flush(int width, int height) {
  if (batches_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // Grows at least twofold, so a slowly growing interface does not enlarge the buffer every frame.
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  // Fresh storage each time, so the upload need not wait for draws that still read the old
  // contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glEnable(GL_BLEND);
  // Alpha has its own factors, so that an opaque target stays opaque: a source of 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  for (const Batch& b : batches_) {
    glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
              static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    // Reset only in Draw, so labels and boxes drawn after it in the frame count too.
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  vertices_.clear();
  batches_.clear();
}

void UiRenderer::Draw(int width, int height) {
  drawCalls_ = 0;
  placement_ = {};
  if (!ok()) return;
  canvases_.clear();
  World::Current().FindFirst([this](GameObject& go) {
    const Canvas* c = go.GetComponent<Canvas>();
    // Only root canvases: a canvas under another is drawn with it.
    if (c && go.activeInHierarchy() && !(go.transform().parent() &&
                                         go.transform().parent()->gameObject().GetComponentInParent<Canvas>(true)))
      canvases_.push_back(c);
    return false;
  });
  // Must be stable: canvases of equal order stay in hierarchy order, and Raycast gives such a tie
  // to the later one.
  StableSortSmall(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (const Canvas* c : canvases_) DrawObject(c->gameObject(), screen);
  Flush(width, height);
}

void UiRenderer::DrawLabel(std::string_view text, Vector2 topLeft, float pixelSize, Color color, Color background,
                           int width, int height) {
  if (!ok() || !fontTexture_) return;
  // Half a pixelSize of margin on either side, since DrawBox centres the text. FrontEnd repeats
  // this width and height to place its labels, so the formulas must change together.
  float w = font_.Measure(text, pixelSize) + pixelSize;
  float h = font_.lineHeight() * pixelSize / Font::kBakePixels + pixelSize * 0.4f;
  // y counts upwards, so the box's lower edge lies `h` below the given top.
  DrawBox({topLeft.x, topLeft.y - h, w, h}, text, pixelSize, color, background, width, height);
}

void UiRenderer::DrawBox(const Rect& box, std::string_view text, float pixelSize, Color color, Color background,
                         int width, int height) {
  if (!ok() || !fontTexture_) return;
  Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Drawn with placement_ as Draw set it, since each DrawObject puts back what it found.
  AddQuad(box, 0, 0, 1, 1, background, white_, screen);
  font_.Layout(text, pixelSize, box, TextAnchor::MiddleCenter, quads_);
  for (const Font::Quad& q : quads_) AddQuad(q.rect, q.u0, q.v0, q.u1, q.v1, color, fontTexture_, screen);
  Flush(width, height);
}

}  // namespace zs
