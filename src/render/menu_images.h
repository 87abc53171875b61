// What the menu windows' builds draw with: transparent images, item icons in strip
// cells, caption outlines with stroke and soft shadow, and the rule that makes a row
// open a further level. The main menu build and the sub-menu renderer share them.
#pragma once

#include "core/menu_document.h"
#include "render/skin.h"
#include "ui/xml_document.h"

#include <windows.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A drawing call failed; the build that drew stops there.
struct DrawingFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One row's caption outline, relative to the row's top. The normal caption lies at
// `top` in the caption image, the selected one the window height lower.
struct RowCaption {
    int top = 0;
    std::unique_ptr<Gdiplus::GraphicsPath> path;
};

// The caption outlines of a build, one path per row. One path of all rows is no
// good: Wine's GDI+ flattens a widened outline in device coordinates, and at the
// coordinates of the lower rows of a long menu (some 20000 pixels down) float
// rounding keeps its subdivision from ending until the stack overflows.
struct CaptionPaths {
    std::vector<RowCaption> rows;
};

// The longest caption the properties dialog lets the user type. Laying out text as
// outlines costs far more than its length: a caption of some thousands of characters
// in a hand-made menu file held the program for minutes, so captions are measured,
// outlined and hinted no longer than this.
constexpr size_t kMaxShownCaption = 260;

// The caption as it is measured and drawn: itself when it fits kMaxShownCaption,
// else cut to that length, its last character an ellipsis (never half a surrogate
// pair). The stored caption stays as the user wrote it.
std::wstring ShownCaption(std::wstring_view caption);

// A transparent 32-bit ARGB image; a failed allocation throws DrawingFailed.
std::unique_ptr<Gdiplus::Bitmap> NewImage(int width, int height);

// The strip is filled with icons that are mostly drawn at their own size.
void SetStripQuality(Gdiplus::Graphics& strip);

// A row opens a further level when its subitem holds items, unless it is a folder
// shown as its contents. Looking subitem up adds it when missing.
bool OpensSubMenu(const TLNItem& item, ui::XmlNode node);

// The row's icon in cell u of the strip: a ".png" ImageFile (exact, lower case)
// scaled into the cell, another existing ImageFile's icon `Index`, else the shell's
// icon of Run. An unreadable picture leaves the cell transparent.
void DrawItemIcon(const TLNItem& item, int u, Gdiplus::Graphics& strip);

// DrawItemIcon for the rows of one build: each picture or icon is read once and
// drawn into every cell that shows it. A group of hundreds of links to one program
// otherwise asks the shell for the same icon hundreds of times, seconds under Wine.
class ItemIcons {
public:
    void Draw(const TLNItem& item, int u, Gdiplus::Graphics& strip);

private:
    struct Image {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;  // null: the cell stays empty
        bool picture = false;                     // a .png, scaled into the cell
    };
    std::map<std::wstring, Image> images_;
};

// Adds the caption of a row whose top (the level's ItemTop of the row, counted from
// its first row shown) is `rowTop` to the paths. Separators, rows that take no
// height and empty captions add nothing.
void AddCaption(const SkinMetrics& skin, const SkinParts& parts, const TLNItem& item, int rowTop,
                CaptionPaths& paths);

// Strokes and fills the captions onto `captions` (normal half, then the selected
// half `height` lower) over a soft shadow drawn small and enlarged back, placed
// `shadowX` to the right and ShadowSize down. ShadowSmooth 0 is taken as 1.
void RenderCaptions(const SkinMetrics& skin, Gdiplus::Bitmap& captions, const CaptionPaths& paths, int height,
                    float shadowX);

}  // namespace core
