#include "engine/backends/sdl/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/FillGeometry.h"
#include "engine/backends/sdl/TextRenderer.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"

namespace engine::sdl {

namespace {

Color Times(const Color& c, float rgb, float a) {
    return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a};
}

// Size on screen: font size 14 under a vertical scale of 1.5 gives 21. The absolute value keeps
// mirrored text at a positive size.
int PixelSize(const Text& text) {
    const float scale = std::abs(text.transform().lossyScale().y);
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * scale)));
}

}  // namespace

Color UiPainter::StateTint(const Color& base, bool interactable, bool pressed) {
    // The familiar widget colours: disabled (200,200,200,128), pressed (200,200,200,255).
    constexpr float kDim = 200.0f / 255.0f;
    // Disabled is tested first and so wins over pressed. An opaque white base becomes about 0.78
    // grey at half alpha.
    if (!interactable) return Times(base, kDim, 128.0f / 255.0f);
    if (pressed) return Times(base, kDim, 1.0f);
    return base;
}

Color UiPainter::DisabledTint(const Color& base) {
    // Mostly grey and faded, so it reads as switched off on any background.
    constexpr float kColourKept = 0.15f;
    constexpr float kDim = 0.6f;
    constexpr float kAlpha = 0.6f;
    const float grey = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
    const auto toGrey = [&](float v) { return (v * kColourKept + grey * (1.0f - kColourKept)) * kDim; };
    return {toGrey(base.r), toGrey(base.g), toGrey(base.b), base.a * kAlpha};
}

namespace {
bool IsDisabledButton(const GameObject& go) {
    const auto* button = go.GetComponent<Button>();
    return button != nullptr && button->isActiveAndEnabled() && !button->interactable();
}
}  // namespace

// Flips y and rounds outwards, so partly covered pixels stay inside the clip. At height 600, x
// 10.4, y 100, width 20 and height 50 give x 10, y 450, w 21 and h 50.
PixelRect UiPainter::ToPixels(const Rect& r) const {
    const int x0 = static_cast<int>(std::floor(r.x));
    const int y0 = static_cast<int>(std::floor(static_cast<float>(height_) - r.yMax()));
    const int x1 = static_cast<int>(std::ceil(r.xMax()));
    const int y1 = static_cast<int>(std::ceil(static_cast<float>(height_) - r.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void UiPainter::PushClip(const Rect& r) {
    // Intersecting with the enclosing clip means a nested mask can only narrow the area. The stack
    // holds these results, so PopClip restores the outer one without recomputing.
    clips_.push_back(clips_.empty() ? r : Rect::Intersect(clips_.back(), r));
    batch_.SetClip(ToPixels(clips_.back()));
}

// Needs a matching PushClip before it, as the stack must not be empty here.
void UiPainter::PopClip() {
    clips_.pop_back();
    if (clips_.empty()) {
        batch_.SetClip(std::nullopt);
    } else {
        batch_.SetClip(ToPixels(clips_.back()));
    }
}

bool UiPainter::Pressed(const Rect& r) const {
    return pointer_.pressed && r.Contains(pointer_.position);
}

void UiPainter::Draw(int width, int height, const Pointer& pointer, const std::string& composition,
                     double seconds) {
    width_ = width;
    height_ = height;
    pointer_ = pointer;
    composition_ = composition;
    seconds_ = seconds;
    openLists_.clear();
    batch_.Begin(width, height);
    focused_ = nullptr;
    focusedField_.reset();

    std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    std::erase_if(canvases, [](const Canvas* c) { return !c->isActiveAndEnabled(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (const Canvas* c : canvases) DrawTree(c->gameObject(), *c, false);

    for (const Dropdown* d : openLists_) DrawDropdownList(*d);
    if (focused_ != nullptr) DrawFieldDecor(*focused_);
    batch_.SetClip(std::nullopt);
    batch_.Flush();
    clips_.clear();
    text_.EndFrame();
}

void UiPainter::DrawTree(const GameObject& go, const Canvas& owner, bool disabled) {
    if (!go.activeInHierarchy()) return;
    // A nested canvas is drawn in its own turn, by its own sorting order.
    if (const Canvas* c = go.GetComponent<Canvas>(); c != nullptr && c != &owner) return;

    disabled = disabled || IsDisabledButton(go);
    for (const auto& comp : go.components()) {
        if (!comp->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(comp.get()))
            DrawImage(*image, disabled);
        else if (const auto* text = dynamic_cast<const Text*>(comp.get()))
            DrawText(*text, disabled);
        else if (const auto* dd = dynamic_cast<const Dropdown*>(comp.get());
                 dd != nullptr && dd->expanded()) {
            openLists_.push_back(dd);
        } else if (const auto* field = dynamic_cast<const InputField*>(comp.get());
                   field != nullptr && field->isFocused()) {
            focused_ = field;
        }
    }

    const RectMask* mask = go.GetComponent<RectMask>();
    const RectTransform* maskRect =
        mask != nullptr && mask->isActiveAndEnabled() ? go.GetComponent<RectTransform>() : nullptr;
    if (maskRect != nullptr) PushClip(maskRect->worldRect());
    for (const Transform* child : go.transform().children()) DrawTree(child->gameObject(), owner, disabled);
    if (maskRect != nullptr) PopClip();
}

void UiPainter::DrawImage(const Image& image, bool disabled) {
    const RectTransform* rt = image.rectTransform();
    if (rt == nullptr) return;
    rt->SyncChain();
    const Rect r = rt->rect();
    const Transform& t = image.transform();
    const Vector3 c0 = t.TransformPoint({r.x, r.y, 0.0f});
    const Vector3 c1 = t.TransformPoint({r.xMax(), r.y, 0.0f});
    const Vector3 c3 = t.TransformPoint({r.x, r.yMax(), 0.0f});

    Color color = image.color();
    // A widget switched off (a slider used as a display-only bar) keeps its plain look.
    if (disabled) {
        color = DisabledTint(color);
    } else if (const auto* s = image.GetComponent<Selectable>(); s != nullptr && s->isActiveAndEnabled()) {
        color = StateTint(color, s->interactable(), s->interactable() && Pressed(rt->worldRect()));
    }
    if (color.a <= 0.0f) return;

    GLuint texture = 0;
    float u0 = 0.0f, u1 = 1.0f, vBottom = 1.0f, vTop = 0.0f;
    // The part of the rectangle the picture covers (all of it unless the aspect is kept).
    Vector2 lo{0.0f}, span{1.0f};
    if (const auto& sprite = image.activeSprite(); sprite != nullptr && sprite->texture() != nullptr) {
        const GlImage* picture = textures_.Get(*sprite->texture());
        const int tw = picture != nullptr ? picture->width : 0;
        const int th = picture != nullptr ? picture->height : 0;
        if (picture != nullptr && tw > 0 && th > 0) {
            texture = picture->texture.get();
            // Sprite rectangles count from the texture's lower-left corner.
            const Rect& sr = sprite->rect();
            u0 = sr.x / static_cast<float>(tw);
            u1 = sr.xMax() / static_cast<float>(tw);
            vBottom = 1.0f - sr.y / static_cast<float>(th);
            vTop = 1.0f - sr.yMax() / static_cast<float>(th);
            const float boxW = glm::length(c1 - c0);
            const float boxH = glm::length(c3 - c0);
            if (image.preserveAspect() && sr.height > 0.0f && boxW > 0.0f && boxH > 0.0f) {
                const float ratio = (sr.width / sr.height) / (boxW / boxH);
                span = ratio > 1.0f ? Vector2(1.0f, 1.0f / ratio) : Vector2(ratio, 1.0f);
                lo = (Vector2(1.0f) - span) * 0.5f;
            }
        }
    }

    const std::vector<Vector2> fan = image.type() == Image::Type::Filled
                                         ? FillGeometry::Fan(image.fillMethod(), image.fillAmount(),
                                                             image.fillOrigin(), image.fillClockwise())
                                         : std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (fan.size() < 3) return;
    UiVertex corner;
    UiBatch::ToBytes(color, corner.rgba);
    vertices_.clear();
    indices_.clear();
    for (const Vector2& f : fan) {
        const Vector2 at = lo + f * span;
        const Vector3 p = c0 + (c1 - c0) * at.x + (c3 - c0) * at.y;
        corner.x = p.x;
        corner.y = static_cast<float>(height_) - p.y;
        corner.u = u0 + (u1 - u0) * f.x;
        corner.v = vBottom + (vTop - vBottom) * f.y;
        vertices_.push_back(corner);
    }
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
    }
    batch_.Triangles(texture, vertices_, indices_);
}

void UiPainter::DrawText(const Text& text, bool disabled) {
    const RectTransform* rt = text.rectTransform();
    if (rt == nullptr || text.text().empty() || text.color().a <= 0.0f) return;
    DrawTextIn(text.text(), text, rt->worldRect(), PixelSize(text),
               disabled ? DisabledTint(text.color()) : text.color());
}

// Breaks the content at newlines, wraps the parts to the box width, then places the resulting
// lines as one block. The style supplies only line spacing and alignment; size and colour come
// from the caller. Nothing is clipped to the box, so a block that is too tall runs over its edges.
void UiPainter::DrawTextIn(const std::string& content, const Text& style, const Rect& box, int pixelSize,
                           Color color) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end, so "a\n" gives two lines, the second blank, and empty
    // content gives one.
    while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto& wrapped = text_.Wrap(line, pixelSize, static_cast<int>(std::floor(box.width)));
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        start = end + 1;
    }
    // The lower bound keeps lines moving downwards even with a zero or negative spacing.
    const float skip = static_cast<float>(text_.LineSkip(pixelSize)) * std::max(0.1f, style.lineSpacing());
    const float block = skip * static_cast<float>(lines.size());
    const int align = static_cast<int>(style.alignment());
    // Relies on the alignment values being numbered row by row, three to a row: 5 gives column 2
    // and row 1, the right of the middle row.
    const int column = align % 3;  // left, centre, right
    const int row = align / 3;     // upper, middle, lower
    const float top = static_cast<float>(height_) - box.yMax();
    // For a box 100 high and a block of 40, the first line starts 0, 30 or 60 below the top.
    float y = row == 0 ? top : row == 1 ? top + (box.height - block) * 0.5f : top + box.height - block;
    for (const std::string& line : lines) {
        if (auto run = text_.Line(line, pixelSize)) {
            const float w = static_cast<float>(run->width);
            const float x = column == 0   ? box.x
                            : column == 1 ? box.x + (box.width - w) * 0.5f
                                          : box.xMax() - w;
            // Whole pixel positions at the run's own size keep the glyphs sharp, as the texture is
            // not resampled between pixels.
            batch_.Quad(run->texture, std::round(x), std::round(y), w, static_cast<float>(run->height),
                        color);
        }
        // Outside the check, so blank lines, which have no run, still take up their height.
        y += skip;
    }
}

void UiPainter::FillRect(const Rect& r, Color c) {
    batch_.Quad(0, r.x, static_cast<float>(height_) - r.yMax(), r.width, r.height, c);
}

void UiPainter::DrawDropdownList(const Dropdown& dropdown) {
    // The caption lends its size, spacing and alignment to the options. Without one the rows are
    // drawn with no text.
    const Text* caption = dropdown.captionText().Get();
    const int n = static_cast<int>(dropdown.options().size());
    for (int i = 0; i < n; ++i) {
        const Rect row = dropdown.OptionRect(i);
        const bool chosen = i == dropdown.value();
        const bool under = pointer_.pressed && row.Contains(pointer_.position);
        // The chosen row keeps its colour even while the pointer is pressed on it.
        FillRect(row, chosen  ? Color{0.82f, 0.88f, 1.0f, 1.0f}
                      : under ? Color{0.9f, 0.9f, 0.9f, 1.0f}
                              : Color{1.0f, 1.0f, 1.0f, 1.0f});
        // A separator one pixel high along the row's lower edge, since y points up here.
        FillRect({row.x, row.y, row.width, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f});
        if (caption != nullptr) {
            // Eight pixels are left free on both sides, so a row 120 wide gives its text 104.
            const Rect inset{row.x + 8.0f, row.y, std::max(0.0f, row.width - 16.0f), row.height};
            DrawTextIn(dropdown.options()[static_cast<std::size_t>(i)].text, *caption, inset,
                       PixelSize(*caption), {0.1f, 0.1f, 0.1f, 1.0f});
        }
    }
}

void UiPainter::DrawFieldDecor(const InputField& field) {
    const Text* label = field.textComponent().Get();
    const RectTransform* rt = field.GetComponent<RectTransform>();
    // Recorded before the label check, so the field's rectangle is known even when it has no text
    // component.
    if (rt != nullptr) focusedField_ = rt->worldRect();
    if (label == nullptr) return;
    const int px = PixelSize(*label);
    const float skip = static_cast<float>(text_.LineSkip(px));
    // The field works out the caret from widths measured at the label's own pixel size, so it
    // lines up with the drawn text.
    Rect caret =
        field.CaretRect([&](const std::string& s) { return static_cast<float>(text_.Width(s, px)); }, skip);
    if (!composition_.empty()) {
        // Uncommitted input method text, underlined, right after what is typed.
        const float w = static_cast<float>(text_.Width(composition_, px));
        const float bottom = caret.y - 2.0f;
        // The box is one pixel wider than the measured text, so the composition is not wrapped
        // onto a second line.
        DrawTextIn(composition_, *label, {caret.x - 1.0f, bottom, w + 1.0f, skip}, px, label->color());
        FillRect({caret.x - 1.0f, bottom, w, 1.0f}, label->color());
        // Moves the caret past the composition: from x 50 with a width of 24 it goes to 74.
        caret.x += w;
    }
    if (field.CaretVisible()) FillRect(caret, label->color());
}

}  // namespace engine::sdl
