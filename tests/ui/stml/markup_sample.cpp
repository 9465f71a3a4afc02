/*
 * Builds and paints a window holding one fixed markup document, so that a test can check where
 * each kind of item lands. The constructor loads the fonts, makes the icons and sets the text
 * once. Paint then fills the background and draws the document through a SampleDrawer, which
 * answers requests for fonts, colours and icons by index from the window's own members. One size
 * factor, kept in the window, scales fonts, icons and document rectangle, and the factory sizes
 * the window by the same factor.
 */
#include "tests/ui/stml/markup_sample.h"

#include "core/exception.h"
#include <cstring>

#include "core/file.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"

namespace {

// Tries both folders in turn and gives an empty string when neither holds the file.
NuString SampleFontPath(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "Z:/usr/share/fonts/truetype/dejavu/"}) {
        const NuString path = NuString(folder) + NuString(name);
        if (NuFile::Exists(path)) return path;
    }
    return NuString();
}

// A round icon of one colour on a transparent square.
void MakeIcon(NuBitmap& icon, int32_t size, const NuColor& color) {
    icon.Create(NuSize{size, size}, false);
    icon.Fill(NuColor{0, 0, 0, 0});
    const int32_t r = size / 2;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Offsets from the centre are doubled so that they stay whole numbers for even sizes
            // too. With size 6, r is 3 and the limit 36: pixel (0, 0) gives 25 + 25 and stays
            // clear, pixel (0, 1) gives 25 + 9 and is painted.
            const int32_t dx = 2 * x + 1 - size;
            const int32_t dy = 2 * y + 1 - size;
            if (dx * dx + dy * dy <= 4 * r * r) {
                uint32_t packed;
                static_assert(sizeof(NuColor) == 4, "packed colour");
                std::memcpy(&packed, &color, 4);
                icon.GetRow(y)[x] = packed;
            }
        }
}

}  // namespace

// Made anew for each Paint and holds a reference to the window, so it must not outlive it. Font
// index 1 is bold; every other index gets the normal font.
class NuMarkupSampleWindow::SampleDrawer : public NuDrawer {
public:
    SampleDrawer(NuMarkupSampleWindow& window, NuDrawer& target) : NuDrawer(&target, 0, 0), window_(window) {}
    NuFont* GetStdFont(int32_t index) override { return index == 1 ? &window_.bold_ : &window_.normal_; }
    NuColor GetStyleColor(int32_t index) override {
        switch (index) {
        // NuColor takes blue first, so these three are red, green and blue in turn.
        case 5: return NuColor{0x40, 0x40, 0xFF, 255};
        case 6: return NuColor{0x40, 0xFF, 0x40, 255};
        case 7: return NuColor{0xFF, 0x90, 0x40, 255};
        default: return NuColor{0xFF, 0xFF, 0xFF, 255};
        }
    }
    NuColor GetStdColor(int32_t index) override { return GetStyleColor(index); }
    // Bullets small, middle and large; every other icon the middle one.
    NuBitmap* GetStdIcon(int32_t index) override {
        if (index == 44) return &window_.icons_[0];
        if (index == 46) return &window_.icons_[2];
        return &window_.icons_[1];
    }

private:
    NuMarkupSampleWindow& window_;
};

// The order matters to the sample's test, which reads items 0 to 3 as the aligned paragraphs and
// item 9 as the indicator, filled over 0.6 of 300, or 180 pixels.
const char* NuMarkupSampleText() {
    return "<left>Left aligned paragraph whose words wrap onto a second line of the sample.</left>"
           "<center>Centred paragraph with <b>bold</b>, <cred>red</cred> and <cblue>blue</cblue> words.</center>"
           "<right>Right aligned paragraph that wraps onto the next line as well.</right>"
           "<justify>Justified text: every wrapped line but the last one is spread from the left edge to the "
           "right edge of the document.</justify>"
           "<li>A bullet of the middle size</li>"
           "<li size=1>A small bullet</li>"
           "<li size=7>A large bullet</li>"
           "<tr cellspaces=4><td width=90 padding=2>Sized cell of ninety pixels</td>"
           "<td padding=2>Unsized cell whose text takes the room that is left</td>"
           "<td autosize=1 padding=2>Autosize</td></tr>"
           "<p>Inline icons <img icon=ok> between <img icon=cancel> the words."
           "<indicator value=0.6 min=0 max=1 width=300 height=12 color=20C040 bordercolor=20C040>";
}

namespace {

// Cuts toward zero: 13 at factor 1.5 is 19.5 and gives 19.
int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

}  // namespace

NuMarkupSampleWindow::NuMarkupSampleWindow(double factor)
    : NuWindow(nullptr, NuString("markup.sample")), factor_(factor) {
    try {
        normal_.LoadFromFile(SampleFontPath(false));
        normal_.SetSize(-Scaled(13, factor), 0);
        bold_.LoadFromFile(SampleFontPath(true));
        bold_.SetSize(-Scaled(13, factor), 0);
    } catch (const NuException&) {
        // If either font fails, both are closed and HasFonts returns false; construction still
        // goes on to the icons and the text.
        normal_.Close();
        bold_.Close();
    }
    MakeIcon(icons_[0], Scaled(6, factor), NuColor{0xFF, 0xFF, 0xFF, 255});
    MakeIcon(icons_[1], Scaled(10, factor), NuColor{0x40, 0xD0, 0xFF, 255});
    MakeIcon(icons_[2], Scaled(14, factor), NuColor{0x40, 0x40, 0xFF, 255});
    document_.SetText(NuString(NuMarkupSampleText()));
}

NuMarkupSampleWindow::~NuMarkupSampleWindow() = default;

// The edges are inclusive, hence the -1: at factor 1 they are 10, 10, 429 and 389. They follow
// factor_ and not the window's current size, so resizing the window does not move the document.
NuRect NuMarkupSampleWindow::GetDocumentRect() const noexcept {
    const int32_t margin = Scaled(kNuMarkupSampleMargin, factor_);
    return NuRect{margin, margin, Scaled(kNuMarkupSampleWidth, factor_) - 1 - margin,
                  Scaled(kNuMarkupSampleHeight, factor_) - 1 - margin};
}

void NuMarkupSampleWindow::Paint(NuDrawer& drawer) {
    drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, kNuMarkupSampleBackground,
                         kNuColorOpCopy);
    SampleDrawer sample(*this, drawer);
    const NuColor white{0xFF, 0xFF, 0xFF, 255};
    document_.Draw(sample, GetDocumentRect(), false, 0, &white);
}

std::unique_ptr<NuWindow> NuMakeMarkupSample(double factor) {
    auto window = std::make_unique<NuMarkupSampleWindow>(factor);
    const int32_t width = Scaled(kNuMarkupSampleWidth, factor), height = Scaled(kNuMarkupSampleHeight, factor);
    window->SetSize(width, height);
    window->SetMinimalSize(width, height);
    return window;
}
