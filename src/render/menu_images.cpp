#include "render/menu_images.h"

#include "core/path_macros.h"
#include "render/item_icons.h"
#include "render/row_geometry.h"
#include "ui/files.h"
#include "ui/handles.h"
#include "ui/images.h"
#include "ui/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace core {
namespace {

struct PassColors {
    Gdiplus::ARGB stroke, selectedStroke, fill, selectedFill;
};

// How a surface of a caption pass draws, set on each row's surface alike.
using SurfaceSetup = void (*)(Gdiplus::Graphics&);

// The part of `image` the outline of `path` can touch when drawn with device =
// (local + (0, top)) x scale; empty when it lies wholly outside the image.
Gdiplus::Rect TouchedArea(Gdiplus::Bitmap& image, const Gdiplus::GraphicsPath& path, float top, float scale,
                          float strokeSize) {
    Gdiplus::RectF local;
    if (path.GetBounds(&local) != Gdiplus::Ok) throw DrawingFailed("a caption outline cannot be measured");
    // Room for miter joins (limit 10, so up to five stroke widths) and anti-aliasing.
    const double margin = 5.0 * std::abs(strokeSize) + 2.0;
    const double y0 = (static_cast<double>(local.Y) + top - margin) * scale;
    const double y1 = (static_cast<double>(local.GetBottom()) + top + margin) * scale;
    const double x0 = (static_cast<double>(local.X) - margin) * scale;
    const double x1 = (static_cast<double>(local.GetRight()) + margin) * scale;
    const double width = image.GetWidth();
    const double height = image.GetHeight();
    const int left = static_cast<int>(std::clamp(std::floor(std::min(x0, x1)) - 1.0, 0.0, width));
    const int right = static_cast<int>(std::clamp(std::ceil(std::max(x0, x1)) + 1.0, 0.0, width));
    const int upper = static_cast<int>(std::clamp(std::floor(std::min(y0, y1)) - 1.0, 0.0, height));
    const int lower = static_cast<int>(std::clamp(std::ceil(std::max(y0, y1)) + 1.0, 0.0, height));
    if (right <= left || lower <= upper) return {};
    return {left, upper, right - left, lower - upper};
}

// Taller than this, a copy gets no new rows: its device coordinates stay small.
constexpr int kMaxCopyHeight = 512;

// The outlines of the rows, each drawn onto `image` with device = (local + (0, top +
// offset)) x scale, through copies of only the areas they can touch, so the device
// coordinates stay small. Neighbouring rows share a copy: a copy and a surface per
// row cost most of the drawing of a long group. A copy goes back in place whole:
// drawing into it is drawing onto the image.
template <class Draw>
void DrawThroughCopies(Gdiplus::Bitmap& image, const CaptionPaths& paths, float offset, float scale,
                       float strokeSize, SurfaceSetup setup, Draw draw) {
    const size_t count = paths.rows.size();
    std::vector<Gdiplus::Rect> areas(count);
    for (size_t i = 0; i < count; ++i)
        areas[i] = TouchedArea(image, *paths.rows[i].path, static_cast<float>(paths.rows[i].top) + offset, scale,
                               strokeSize);
    for (size_t first = 0; first < count;) {
        if (areas[first].IsEmptyArea()) {
            ++first;
            continue;
        }
        Gdiplus::Rect area = areas[first];
        size_t end = first + 1;
        for (; end < count; ++end) {
            if (areas[end].IsEmptyArea()) continue;
            Gdiplus::Rect joined;
            Gdiplus::Rect::Union(joined, area, areas[end]);
            if (joined.Height > kMaxCopyHeight) break;
            area = joined;
        }
        std::unique_ptr<Gdiplus::Bitmap> copy(image.Clone(area, PixelFormat32bppARGB));
        if (!copy || copy->GetLastStatus() != Gdiplus::Ok) throw DrawingFailed("a caption area cannot be copied");
        {
            Gdiplus::Graphics surface(copy.get());
            setup(surface);
            for (size_t i = first; i < end; ++i) {
                if (areas[i].IsEmptyArea()) continue;
                const RowCaption& row = paths.rows[i];
                const double top = static_cast<double>(static_cast<float>(row.top) + offset);
                const Gdiplus::Matrix place(scale, 0, 0, scale, static_cast<Gdiplus::REAL>(-area.X),
                                            static_cast<Gdiplus::REAL>(top * scale - area.Y));
                surface.SetTransform(&place);
                if (draw(surface, *row.path) != Gdiplus::Ok) throw DrawingFailed("a caption cannot be drawn");
            }
        }
        Gdiplus::BitmapData from{}, to{};
        const Gdiplus::Rect all(0, 0, area.Width, area.Height);
        if (copy->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &from) != Gdiplus::Ok)
            throw DrawingFailed("a caption area cannot be read");
        ui::ScopeExit unlockFrom([&] { copy->UnlockBits(&from); });
        if (image.LockBits(&area, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &to) != Gdiplus::Ok)
            throw DrawingFailed("a caption area cannot be written");
        ui::ScopeExit unlockTo([&] { image.UnlockBits(&to); });
        for (int y = 0; y < area.Height; ++y)
            std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<std::ptrdiff_t>(y) * to.Stride,
                        static_cast<const BYTE*>(from.Scan0) + static_cast<std::ptrdiff_t>(y) * from.Stride,
                        static_cast<size_t>(area.Width) * 4);
        first = end;
    }
}

// Outlines every normal caption, then every selected one (when the stroke has a
// width), then fills them in the same order: the order one path per half would give.
void StrokeAndFill(Gdiplus::Bitmap& image, const CaptionPaths& paths, int height, float scale, float strokeSize,
                   SurfaceSetup setup, const PassColors& colors) {
    const float halves[2] = {0.0f, static_cast<float>(height)};
    if (strokeSize > 0) {
        const Gdiplus::ARGB strokes[2] = {colors.stroke, colors.selectedStroke};
        for (int half = 0; half < 2; ++half) {
            Gdiplus::Pen pen(Gdiplus::Color(strokes[half]), strokeSize);
            DrawThroughCopies(image, paths, halves[half], scale, strokeSize, setup,
                              [&](Gdiplus::Graphics& g, Gdiplus::GraphicsPath& path) { return g.DrawPath(&pen, &path); });
        }
    }
    const Gdiplus::ARGB fills[2] = {colors.fill, colors.selectedFill};
    for (int half = 0; half < 2; ++half) {
        Gdiplus::SolidBrush brush(Gdiplus::Color(fills[half]));
        DrawThroughCopies(image, paths, halves[half], scale, 0.0f, setup,
                          [&](Gdiplus::Graphics& g, Gdiplus::GraphicsPath& path) { return g.FillPath(&brush, &path); });
    }
}

// How much of a side `size` long the small shadow needs: what lands on it when
// enlarged by `smooth` and moved by `offset`, and the filter's reach. Never more
// than the side itself, the most the shadow ever held.
INT ShadowExtent(INT size, float offset, float smooth) {
    constexpr double kFilterReach = 4.0;
    const double needed =
        std::ceil((static_cast<double>(size) + std::abs(static_cast<double>(offset))) / smooth) + kFilterReach;
    if (!(smooth > 0.0f) || !(needed < size)) return size;  // also a NaN smooth
    return static_cast<INT>(needed);
}

// A run of rows of the small shadow that hold something, and the columns they hold
// it in, as half-open ranges.
struct ShadowBand {
    INT top, bottom, left, right;
};

// The rows of `work` with a pixel that is not wholly see-through, in bands.
std::vector<ShadowBand> ShadowBands(Gdiplus::Bitmap& work) {
    const INT width = static_cast<INT>(work.GetWidth());
    const INT height = static_cast<INT>(work.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (work.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        throw DrawingFailed("the caption shadow cannot be read");
    ui::ScopeExit unlock([&] { work.UnlockBits(&data); });
    std::vector<ShadowBand> bands;
    for (INT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                                 static_cast<std::ptrdiff_t>(y) * data.Stride);
        INT left = 0;
        while (left < width && (row[left] >> 24) == 0) ++left;
        if (left == width) continue;
        INT right = width;
        while ((row[right - 1] >> 24) == 0) --right;
        if (!bands.empty() && bands.back().bottom == y) {
            ShadowBand& band = bands.back();
            band.bottom = y + 1;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            bands.push_back({y, y + 1, left, right});
        }
    }
    return bands;
}

// Draws the small shadow `work` enlarged by `smooth`, its corner at (x, y). Only the
// bands that hold something are enlarged, each through a clip that keeps to the
// pixels they reach: a see-through pixel enlarged leaves the captions as they are,
// and enlarging the whole image of a window at the size bound cost about a second.
void EnlargeShadow(Gdiplus::Graphics& target, Gdiplus::Bitmap& work, float x, float y, float smooth) {
    const auto width = static_cast<float>(work.GetWidth());
    const auto height = static_cast<float>(work.GetHeight());
    // A shadow drawn mirrored or of no size has no bands to keep to.
    if (!(smooth > 0.0f) || !std::isfinite(smooth)) {
        target.DrawImage(&work, Gdiplus::RectF(x, y, width * smooth, height * smooth));
        return;
    }
    // How far from a pixel the filter of the enlargement reads, with room to spare;
    // the clip keeps to half of it, the source of each band reaches all of it.
    constexpr INT kReach = 4;
    struct Clip {
        ShadowBand source;
        Gdiplus::Rect target;
    };
    std::vector<Clip> clips;
    const auto place = [&](const ShadowBand& b, INT grow) {
        const ShadowBand wide{std::max(b.top - grow, 0), std::min(b.bottom + grow, static_cast<INT>(height)),
                              std::max(b.left - grow, 0), std::min(b.right + grow, static_cast<INT>(width))};
        return wide;
    };
    const auto reached = [&](const ShadowBand& b) {
        const ShadowBand r = place(b, kReach / 2);
        const auto left = static_cast<INT>(std::floor(x + static_cast<float>(r.left) * smooth));
        const auto top = static_cast<INT>(std::floor(y + static_cast<float>(r.top) * smooth));
        const auto right = static_cast<INT>(std::ceil(x + static_cast<float>(r.right) * smooth));
        const auto bottom = static_cast<INT>(std::ceil(y + static_cast<float>(r.bottom) * smooth));
        return Gdiplus::Rect(left, top, right - left, bottom - top);
    };
    for (const ShadowBand& band : ShadowBands(work)) {
        Gdiplus::Rect to = reached(band);
        // Bands whose reach meets are one band: no pixel may be drawn twice.
        if (!clips.empty() && to.Y < clips.back().target.GetBottom()) {
            ShadowBand& merged = clips.back().source;
            merged = {merged.top, band.bottom, std::min(merged.left, band.left), std::max(merged.right, band.right)};
            clips.back().target = reached(merged);
            continue;
        }
        clips.push_back({band, to});
    }
    for (const Clip& clip : clips) {
        const ShadowBand from = place(clip.source, kReach);
        const Gdiplus::RectF to(x + static_cast<float>(from.left) * smooth, y + static_cast<float>(from.top) * smooth,
                                static_cast<float>(from.right - from.left) * smooth,
                                static_cast<float>(from.bottom - from.top) * smooth);
        target.SetClip(clip.target);
        if (target.DrawImage(&work, to, static_cast<Gdiplus::REAL>(from.left), static_cast<Gdiplus::REAL>(from.top),
                             static_cast<Gdiplus::REAL>(from.right - from.left),
                             static_cast<Gdiplus::REAL>(from.bottom - from.top), Gdiplus::UnitPixel) != Gdiplus::Ok)
            throw DrawingFailed("the caption shadow cannot be drawn");
    }
    target.ResetClip();
}

void SetShadowQuality(Gdiplus::Graphics& shadow) {
    shadow.SetCompositingQuality(Gdiplus::CompositingQualityAssumeLinear);
    shadow.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    shadow.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    shadow.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    shadow.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
}

void SetTextQuality(Gdiplus::Graphics& text) {
    text.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    text.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
}

}  // namespace

void SetStripQuality(Gdiplus::Graphics& strip) {
    strip.SetInterpolationMode(Gdiplus::InterpolationModeLowQuality);
    strip.SetPixelOffsetMode(Gdiplus::PixelOffsetModeDefault);
    strip.SetCompositingQuality(Gdiplus::CompositingQualityHighSpeed);
}

std::unique_ptr<Gdiplus::Bitmap> NewImage(int width, int height) {
    auto image = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (image->GetLastStatus() != Gdiplus::Ok) throw DrawingFailed("an image of the menu cannot be created");
    // Cleared byte by byte: a surface's Clear took a fifth of a second for an image
    // at the window's size bound.
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (image->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        throw DrawingFailed("an image of the menu cannot be cleared");
    for (int y = 0; y < height; ++y)
        std::memset(static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride, 0,
                    static_cast<size_t>(width) * 4);
    image->UnlockBits(&data);
    return image;
}

std::wstring ShownCaption(std::wstring_view caption) {
    if (caption.size() <= kMaxShownCaption) return std::wstring(caption);
    size_t kept = kMaxShownCaption - 1;
    if (IS_HIGH_SURROGATE(caption[kept - 1])) --kept;
    std::wstring shown(caption.substr(0, kept));
    shown += L'\u2026';
    return shown;
}

bool OpensSubMenu(const TLNItem& item, ui::XmlNode node) {
    const size_t children = node.Child(L"subitem").ElementCount();
    return !(item.Type == 1 && item.Param1 == L"1") && children > 0;
}

void DrawItemIcon(const TLNItem& item, int u, Gdiplus::Graphics& strip) { ItemIcons().Draw(item, u, strip); }

void ItemIcons::Draw(const TLNItem& item, int u, Gdiplus::Graphics& strip) {
    const std::wstring imageFile = ExpandPathMacros(item.ImageFile);
    // Keyed by what the icon is read from; the kinds cannot collide, as no path
    // holds a line break.
    std::wstring key;
    if (!ui::FileExists(imageFile))
        key = L"run\n" + item.Run;
    // Case-sensitive: "ICON.PNG" is read as an icon resource, as the menu format has it.
    else if (ui::ExtractFileExt(imageFile) != L".png")
        key = L"icon\n" + ui::IntToStr(item.Index) + L"\n" + item.ImageFile;
    else
        key = L"png\n" + imageFile;
    auto found = images_.find(key);
    if (found == images_.end()) {
        Image image;
        if (key.starts_with(L"run\n")) {
            image.bitmap = IconImage(GetItemIcon(item.Run, 0));
        } else if (key.starts_with(L"icon\n")) {
            image.bitmap = IconImage(GetItemIcon(item.ImageFile, item.Index));
        } else {
            image.bitmap = ui::LoadImageFile(imageFile);  // not a picture after all: null
            image.picture = true;
        }
        found = images_.emplace(std::move(key), std::move(image)).first;
    }
    const Image& image = found->second;
    if (!image.bitmap) return;
    const Gdiplus::Rect cell(kIconCell * u, 0, kIconCell, kIconCell);
    if (!image.picture) {
        strip.DrawImage(image.bitmap.get(), cell);
        return;
    }
    strip.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    strip.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    strip.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    strip.DrawImage(image.bitmap.get(), cell);
    SetStripQuality(strip);
}

void AddCaption(const SkinMetrics& skin, const SkinParts& parts, const TLNItem& item, int rowTop,
                CaptionPaths& paths) {
    // Separators have no caption, and a row that takes no height has no place for one.
    if (item.Type == 777 || RowHeight(item.Type, skin) == 0 || item.Caption.empty()) return;
    Gdiplus::StringFormat format(parts.CaptionFormat.get());
    switch (skin.CaptionAlign) {
    case 1: format.SetAlignment(Gdiplus::StringAlignmentCenter); break;
    case 2: format.SetAlignment(Gdiplus::StringAlignmentFar); break;
    default: format.SetAlignment(Gdiplus::StringAlignmentNear); break;
    }
    const float x = static_cast<float>(skin.CaptionX + (skin.FlipBackground ? skin.FlipSpace : 0));
    const float y = static_cast<float>(skin.CaptionY) + skin.ShadowSize;
    // A skin load that stopped part-way may have left the family out: a missing one
    // draws nothing at all.
    const Gdiplus::FontFamily* family = parts.CaptionFontFamily;
    if (!family) family = Gdiplus::FontFamily::GenericSansSerif();
    const auto emSize = static_cast<Gdiplus::REAL>(skin.FontSize);
    const std::wstring text = ShownCaption(item.Caption);
    const auto length = static_cast<INT>(text.size());
    RowCaption caption{rowTop, std::make_unique<Gdiplus::GraphicsPath>()};
    if (caption.path->GetLastStatus() != Gdiplus::Ok) throw DrawingFailed("a caption path cannot be created");
    caption.path->AddString(text.c_str(), length, family, skin.FontStyle, emSize, Gdiplus::PointF(x, y),
                            &format);
    paths.rows.push_back(std::move(caption));
}

void RenderCaptions(const SkinMetrics& skin, Gdiplus::Bitmap& captions, const CaptionPaths& paths, int height,
                    float shadowX) {
    const float smooth = skin.ShadowSmooth == 0.0f ? 1.0f : skin.ShadowSmooth;
    // The shadow is drawn 1 / smooth the size and enlarged back: only the part of it
    // that lands on the captions, with room for the filter's reach, is drawn at all.
    const INT width = ShadowExtent(static_cast<INT>(captions.GetWidth()), shadowX, smooth);
    const INT imageHeight = ShadowExtent(static_cast<INT>(captions.GetHeight()), skin.ShadowSize, smooth);
    Gdiplus::Bitmap work(width, imageHeight, PixelFormat32bppARGB);
    if (work.GetLastStatus() != Gdiplus::Ok) throw DrawingFailed("the caption shadow cannot be created");
    Gdiplus::Graphics(&work).Clear(Gdiplus::Color(0, 255, 255, 255));
    StrokeAndFill(work, paths, height, 1.0f / smooth, skin.StrokeSize, SetShadowQuality,
                  {skin.ShadowColor, skin.SelectedShadowColor, skin.ShadowColor, skin.SelectedShadowColor});
    {
        Gdiplus::Graphics target(&captions);
        SetTextQuality(target);
        EnlargeShadow(target, work, shadowX, skin.ShadowSize, smooth);
    }
    StrokeAndFill(captions, paths, height, 1.0f, skin.StrokeSize, SetTextQuality,
                  {skin.StrokeColor, skin.SelectedStrokeColor, skin.FontColor, skin.SelectedFontColor});
}

}  // namespace core
