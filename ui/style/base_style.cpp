/*
 * Turns a style definition, a resource container with attributes and images, into the bitmaps,
 * fonts, cursors, colours and sizes that controls ask for. Initialize finds a definition if none
 * is loaded, and ReadCommonPart then fills the member arrays, size factors first because most
 * later steps multiply by them. The getters only index those arrays, so a changed configuration
 * shows after the next Initialize. Images from the module's own package are read on demand into a
 * list guarded by a mutex and refreshed in place. The last methods work out frames, captions and
 * hit tests from the values read.
 */
#include "ui/style/base_style.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

#include "core/color_hsv.h"
#include "core/error_log.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "core/string_format.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/style/style_values.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

using NuStyleValues::ParseDecimal;
using NuStyleValues::ReadInteger;
using NuStyleValues::ReadReal;

namespace {

// The position in this table is the metric's number: ReadCommonPart stores the value of name m in
// metrics_[m], and NuStdMetric indexes the same array. A new name must go in at the place of its
// enum value.
const char* const kMetricNames[NuBaseStyle::kMetricCount] = {
    "deflayoutspace",    "scrollerlayoutspace", "xspaceinnucontent",        "yspaceinnucontent",
    "xborderinnucontent", "yborderinnucontent", "defaultlistboxitemheight", "listboxitemcheckboxsize",
    "defaulttreeitemheight", "treeitemcheckboxsize", "alphaenabled",        "alphadisabled",
    "tabsetleftsize",    "tabsetrightsize",     "tabsetoverlapsize",        "menubarleftsize",
    "menubarrightsize",  "menubaroverlapsize",  "checkboxiconsize",         "maxstdiconsizex",
    "maxstdiconsizey",   "maxstdbitmapsizex",   "maxstdbitmapsizey",        "hsplittersize",
    "vsplittersize",     "windowbordersizex",   "windowbordersizey",
};

// Table S: metrics multiplied by "ResizeX" and by "ResizeY" after reading.
// The check box's mark grows with the style like its text, so that a mark
// drawn for the scale has its room.
constexpr NuStdMetric kScaledX[] = {NuStdMetric::VSplitterSize,      NuStdMetric::XSpaceInNuContent,
                                    NuStdMetric::XBorderInNuContent, NuStdMetric::WindowBorderSizeX,
                                    NuStdMetric::MaxStdIconSizeX,    NuStdMetric::MaxStdBitmapSizeX,
                                    NuStdMetric::CheckBoxIconSize};
// No metric stands in both tables or twice in one, since each entry is multiplied in place and a
// second one would scale it again.
constexpr NuStdMetric kScaledY[] = {NuStdMetric::DefaultListBoxItemHeight, NuStdMetric::DefaultTreeItemHeight,
                                    NuStdMetric::HSplitterSize, NuStdMetric::MaxStdIconSizeY,
                                    NuStdMetric::MaxStdBitmapSizeY};

// Converts towards zero, so 2.9 gives 2 and -2.9 gives -2. A cast of a value outside the int32_t
// range is undefined in C++, which is why the limits are tested before it.
int32_t Truncate(double value) noexcept {
    // Only NaN differs from itself; it would pass both range tests below and reach the cast.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void InvertColors(NuBitmap& bitmap) noexcept {
    if (bitmap.IsEmpty())
        return;
    // A palette image keeps its indices as they are; changing the palette entries inverts every
    // pixel that uses them. Alpha is left alone, as in the branch below.
    if (bitmap.HasPalette()) {
        NuColor* palette = bitmap.GetPalette();
        for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i) {
            palette[i].red = static_cast<uint8_t>(255 - palette[i].red);
            palette[i].green = static_cast<uint8_t>(255 - palette[i].green);
            palette[i].blue = static_cast<uint8_t>(255 - palette[i].blue);
        }
        return;
    }
    uint32_t* p = bitmap.GetPixels();
    // The product is taken in 64 bits so that a large image cannot overflow it.
    const int64_t count = int64_t(bitmap.GetWidth()) * bitmap.GetHeight();
    // The mask flips the three low bytes and keeps the top one: 0xFF102030 becomes 0xFFEFDFCF.
    for (int64_t i = 0; i < count; ++i)
        p[i] ^= 0x00FFFFFFu;
}

void DecodeResource(NuBitmap& target, NuResourceContainer::Resource& resource, bool system) {
    target.LoadTGA(resource, system);
}

}  // namespace

NuString NuBaseStyle::MetricName(int32_t metric) {
    return metric >= 0 && metric < kMetricCount ? NuString(kMetricNames[metric]) : NuString();
}

// Both LoadConfiguration and ReadCommonPart pass their factors through here, so the stored factors
// stay finite and between kMinSizeFactor and kMaxSizeFactor. Infinity and NaN become 1.0, not the
// nearest limit.
double NuBaseStyle::LimitSizeFactor(double factor) noexcept {
    if (!std::isfinite(factor))
        return 1.0;
    return factor < kMinSizeFactor ? kMinSizeFactor : (factor > kMaxSizeFactor ? kMaxSizeFactor : factor);
}

// One kept image of the module's package, found again by name and tint. The colour and name stay
// with it so that Initialize can read the image anew at other size factors. An empty image is a
// valid record too: it remembers that the package gave nothing, which saves a second search.
struct NuBaseStyle::PackageImage {
    NuString name;
    uint32_t tint = 0;
    NuColor color{0, 0, 0, 0};
    NuBitmap image;
};

NuBaseStyle::NuBaseStyle() = default;

NuBaseStyle::~NuBaseStyle() {
    delete definition_;
    definition_ = nullptr;
}

// Callers get a reference and need no null test; with nothing loaded the call throws. The
// reference holds only until LoadDefinition replaces the container.
NuResourceContainer& NuBaseStyle::GetDefinition() {
    if (definition_ == nullptr)
        throw NuException(NuTranslate(NuString("Style resources have not been loaded.")), kNuErrorGeneral);
    return *definition_;
}

void NuBaseStyle::LoadDefinition(NuStream& stream) {
    // The stream is read into a separate container first. If reading throws, the unique_ptr frees
    // the new one and the current definition stays in use.
    std::unique_ptr<NuResourceContainer> loaded(new NuResourceContainer());
    loaded->LoadFromStream(stream);
    delete definition_;
    definition_ = loaded.release();
}

void NuBaseStyle::SaveDefinition(NuStream& stream) { GetDefinition().SaveToStream(stream); }

// Tries the "nustyle" resource of the module first, then the file "nustyle.nurf" in the module's
// directory, and throws when neither is there. The module is the one of windows_, or the module
// instance when there is none, so Initialize sets windows_ before calling this.
void NuBaseStyle::FindDefaultDefinition() {
    NuModule* module = windows_ != nullptr ? static_cast<NuModule*>(windows_->GetModule()) : nullptr;
    if (module == nullptr)
        module = NuGetModuleInstance();
    if (module != nullptr) {
        try {
            NuResourceContainer::Resource& resource = module->GetResources().GetResource(NuString("nustyle"));
            if (resource.IsCompressed()) {
                NuZLibStream& inflater = resource.GetInflater();
                // The packed data may have been read before, so it is rewound before the inflater
                // starts on it.
                resource.GetData().Seek(0, NuStream::kSeekBegin);
                inflater.Open(&resource.GetData(), false, 100);
                // The inflater belongs to the resource and outlives this call, so it is closed on
                // both ways out. A NuException rethrown here ends in the outer catch and leads on
                // to the file.
                try {
                    LoadDefinition(inflater);
                } catch (...) {
                    inflater.Close();
                    throw;
                }
                inflater.Close();
            } else {
                LoadDefinition(resource.GetMemoryStream());
            }
            return;
        } catch (const NuException&) {
            // Missing or unreadable: the file beside the library.
        }
        const NuString path =
            NuFile::CombinePath(NuFile::ExtractDirectory(module->GetPath()), NuString("nustyle.nurf"));
        // Errors from here on are not caught: a file that exists but cannot be read fails the
        // search with its own exception, not with the message below.
        if (!module->GetPath().IsEmpty() && NuFile::Exists(path)) {
            NuStdFileStream file;
            file.Open(path, NuStdFileStream::kRead);
            LoadDefinition(file);
            return;
        }
    }
    throw NuException(NuTranslate(NuString("No style definition has been found.")), kNuErrorGeneral);
}

namespace {

// Turns the exception for a missing name into a null pointer, so that callers can test for a
// resource and choose a fallback. Other kinds of exception still pass through.
NuResourceContainer::Resource* FindResource(NuResourceContainer& definition, const NuString& name) {
    try {
        return &definition.GetResource(name);
    } catch (const NuException&) {
        return nullptr;
    }
}

}  // namespace

void NuBaseStyle::LoadImage(NuBitmap& target, const NuString& name, bool scale) {
    ReadImage(GetDefinition(), GetDefinition(), target, name, scale);
}

// The plain image comes from container, while the versions drawn for larger scales come from
// drawings; LoadImage passes the definition for both, ReadPackageImage the package and the
// definition. Without a drawing the plain image is used, and it may be resized at the end. Target
// is replaced in either case.
void NuBaseStyle::ReadImage(NuResourceContainer& container, NuResourceContainer& drawings, NuBitmap& target,
                            const NuString& name, bool scale) {
    const double low = resizeX_ < resizeY_ ? resizeX_ : resizeY_;
    const double high = resizeX_ < resizeY_ ? resizeY_ : resizeX_;
    // An image the style draws for larger scales too ("<name>x15", "<name>x20"):
    // the nearest drawn scale at or above the style's, reduced to it when
    // larger, so an image is never a smaller one scaled up, nor a smaller
    // one left at its size between the drawn scales (1.25). Above every
    // drawn scale the largest drawing is the least enlarged.
    if (scale && low >= 1.0 && high > 1.0 + 1e-9) {
        // The scales must stay in ascending order: the loop stops at the first one that is large
        // enough and takes it as the nearest.
        constexpr std::pair<double, const char*> kDrawn[] = {{1.5, "x15"}, {2.0, "x20"}};
        const std::pair<double, const char*>* taken = nullptr;
        NuResourceContainer::Resource* drawing = nullptr;
        for (const auto& candidate : kDrawn) {
            NuResourceContainer::Resource* found =
                FindResource(drawings, NuString::Concat(name, NuString(candidate.second)));
            if (found == nullptr)
                continue;
            // The small tolerance lets a factor that is 1.5 but for rounding still count as
            // covered by the "x15" drawing.
            const bool larger = high <= candidate.first + 1e-9;
            // At 1.25 "x15" is taken at once. At 3.0 neither is large enough, so "x15" is taken
            // first and then gives way to "x20", if that exists.
            if (larger || taken == nullptr || candidate.first > taken->first) {
                taken = &candidate;
                drawing = found;
            }
            if (larger)
                break;
        }
        if (drawing != nullptr) {
            DecodeResource(target, *drawing, true);
            // The drawing is already enlarged by taken->first, so only the rest of the factor is
            // applied: 60 pixels drawn for 1.5 become 60 * 1.25 / 1.5 = 50 at 1.25. The added 1e-9
            // keeps a product just under a whole number from losing a pixel in Truncate.
            const int32_t w = Truncate(target.GetWidth() * resizeX_ / taken->first + 1e-9);
            const int32_t h = Truncate(target.GetHeight() * resizeY_ / taken->first + 1e-9);
            if (w != target.GetWidth() || h != target.GetHeight())
                target.Resize(NuSize{w < 1 ? 1 : w, h < 1 ? 1 : h});
            return;
        }
    }
    if (NuResourceContainer::Resource* found = FindResource(container, name)) {
        DecodeResource(target, *found, true);
    } else {
        // A missing image becomes one fully transparent pixel, so the caller has a bitmap it can
        // draw and no error is raised. LoadNamedImage checks for the name first because this case
        // cannot be told apart afterwards.
        target.Create(NuSize{1, 1}, false);
        target.Fill(NuColor{0, 0, 0, 0});
    }
    if (!scale)
        return;
    // A plain image is resized when an axis shrinks or the larger factor reaches 1.5; between
    // those it keeps its size. So 32 pixels stay 32 at 1.25 and become 64 at 2.0. Neither side
    // falls below one pixel.
    if (low < 1.0 || high + 1e-50 >= 1.5) {
        const int32_t w = Truncate(target.GetWidth() * resizeX_);
        const int32_t h = Truncate(target.GetHeight() * resizeY_);
        target.Resize(NuSize{w < 1 ? 1 : w, h < 1 ? 1 : h});
    }
}

// Reads the image into the existing record, never a new one, so pointers handed out by
// GetPackageImage stay on the same bitmap. If the package lacks the name the record is emptied,
// even if the style has such an image.
void NuBaseStyle::ReadPackageImage(NuResourceContainer& package, PackageImage& kept) {
    if (FindResource(package, kept.name) == nullptr) {
        kept.image.Free();
        return;
    }
    try {
        // The style carries the drawings for the larger scales.
        ReadImage(package, GetDefinition(), kept.image, kept.name, true);
        if (kept.tint != 0)
            kept.image.Colorize(kept.color);
    } catch (const NuException&) {
        // A failed read, also one for want of a style definition, leaves the record empty, and
        // PackageImageFor then falls back to the plain image.
        kept.image.Free();
    }
}

// Returns a pointer to a bitmap the style keeps, or null if there is no module or no such image.
// The first request reads the image; later ones with the same name and tint find it in the list.
NuBitmap* NuBaseStyle::GetPackageImage(const NuString& name, NuColor tint) {
    NuModule* module = windows_ != nullptr ? static_cast<NuModule*>(windows_->GetModule()) : nullptr;
    if (module == nullptr)
        module = NuGetModuleInstance();
    if (module == nullptr)
        return nullptr;
    // A tint with alpha 0 means untinted, so all such tints share key 0 whatever their other
    // channels hold. Alpha 255, red 16, green 32, blue 48 gives 0xFF102030; a tint with any alpha
    // can never yield 0.
    const uint32_t key = tint.alpha == 0 ? 0u
                                         : (uint32_t(tint.alpha) << 24 | uint32_t(tint.red) << 16 |
                                            uint32_t(tint.green) << 8 | tint.blue);
    // Editors of two instances may be built on two threads.
    std::lock_guard<std::mutex> hold(packageMutex_);
    // A record with an empty image answers null without another read, until Initialize tries it
    // again.
    for (const std::unique_ptr<PackageImage>& kept : packageImages_)
        if (kept->tint == key && kept->name == name)
            return kept->image.IsEmpty() ? nullptr : &kept->image;
    auto made = std::make_unique<PackageImage>();
    made->name = name;
    made->tint = key;
    made->color = tint;
    ReadPackageImage(module->GetResources(), *made);
    // The list holds pointers to the records, so when the vector grows only the pointers move and
    // bitmaps already handed out keep their address.
    packageImages_.push_back(std::move(made));
    return packageImages_.back()->image.IsEmpty() ? nullptr : &packageImages_.back()->image;
}

// Picks the package image at the style's scale in place of plain, and returns plain whenever that
// is not possible or not needed: a null or other kind of style, an empty plain image, or both
// factors exactly 1.0. A null plain comes back as null, so the caller still has to test for it.
NuBitmap* NuBaseStyle::PackageImageFor(NuStyle* style, NuBitmap* plain, const NuString& name, NuColor tint) {
    auto* base = dynamic_cast<NuBaseStyle*>(style);
    if (plain == nullptr || plain->IsEmpty() || base == nullptr || (base->resizeX_ == 1.0 && base->resizeY_ == 1.0))
        return plain;
    NuBitmap* scaled = base->GetPackageImage(name, tint);
    return scaled != nullptr ? scaled : plain;
}

// Returns false and leaves target untouched if there is no definition or no image under the plain
// name. A drawing for a larger scale alone is not enough to pass this test.
bool NuBaseStyle::LoadNamedImage(NuBitmap& target, const NuString& name) {
    if (!HasDefinition() || FindResource(GetDefinition(), name) == nullptr)
        return false;
    LoadImage(target, name, true);
    return true;
}

// The mask is changed only on success. The spans are built from the mask's content, so BuildSpans
// has to follow ToAlphaMask.
bool NuBaseStyle::LoadNamedMask(NuStyle* style, const NuString& name, NuAlphaMask& mask) {
    auto* base = dynamic_cast<NuBaseStyle*>(style);
    NuBitmap image;
    if (base == nullptr || !base->LoadNamedImage(image, name))
        return false;
    image.ToAlphaMask(mask);
    mask.BuildSpans();
    return true;
}

// Writes the settings into the definition's attributes, not into the members, so they take effect
// when ReadCommonPart next runs. A main colour absent from the configuration keeps the
// definition's value, but an absent size factor is set back to 1.0.
void NuBaseStyle::LoadConfiguration(NuXMLItem& configuration) {
    NuResourceContainer& definition = GetDefinition();
    for (int32_t i = 0; i < 4; ++i) {
        const NuString name = NuString::Concat(NuString("maincolor"), NuString::FromInteger(i));
        if (configuration.HasAttribute(name))
            definition.SetAttribute(name, configuration.GetCachedAttribute());
    }
    const double x = LimitSizeFactor(ReadReal(configuration, "ResizeX", 1.0));
    const double y = LimitSizeFactor(ReadReal(configuration, "ResizeY", 1.0));
    // The factors are kept as text with twelve decimals, 1.25 as "1.250000000000", and are parsed
    // again in ReadCommonPart.
    definition.SetAttribute(NuString("ResizeX"), NuString::FromPrintf("%.12f", x));
    definition.SetAttribute(NuString("ResizeY"), NuString::FromPrintf("%.12f", y));
}

// Colours are taken from the definition, but the size factors from the members, that is, the ones
// in force since the last ReadCommonPart.
void NuBaseStyle::SaveConfiguration(NuXMLItem& configuration) {
    NuResourceContainer& definition = GetDefinition();
    for (int32_t i = 0; i < 4; ++i) {
        const NuString name = NuString::Concat(NuString("maincolor"), NuString::FromInteger(i));
        configuration.SetAttribute(name, definition.GetRequiredAttribute(name));
    }
    configuration.SetAttribute(NuString("ResizeX"), NuString::FromPrintf("%.12f", resizeX_));
    configuration.SetAttribute(NuString("ResizeY"), NuString::FromPrintf("%.12f", resizeY_));
}

namespace {
// One hook for all styles of the process; it is atomic so that setting and reading it on different
// threads is no data race.
std::atomic<NuBaseStyle::Configurator> gConfigurator{nullptr};
}  // namespace

void NuBaseStyle::SetConfigurator(Configurator configurator) noexcept { gConfigurator.store(configurator); }

NuBaseStyle::Configurator NuBaseStyle::GetConfigurator() noexcept { return gConfigurator.load(); }

bool NuBaseStyle::Configure(NuWindow* parent) {
    // The pointer is loaded once and the copy both tested and called, so a hook cleared in between
    // cannot turn the call into one through null. Without a hook the result is false.
    const Configurator configurator = gConfigurator.load();
    return configurator != nullptr && configurator(*this, parent);
}

// Can be called again to apply a changed definition or configuration. A definition already loaded
// is kept; only a style without one searches for the default.
void NuBaseStyle::Initialize(NuWindows* windows) {
    windows_ = windows;
    if (definition_ == nullptr)
        FindDefaultDefinition();
    // This sets the size factors, so it must come before the package images below are read again
    // at the new scale.
    ReadCommonPart(GetDefinition());
    // Kept package images follow new size factors in place: content
    // records refer to them.
    NuModule* module = windows_ != nullptr ? static_cast<NuModule*>(windows_->GetModule()) : nullptr;
    if (module == nullptr)
        module = NuGetModuleInstance();
    // The same mutex guards the list in GetPackageImage, so no record is added or looked up while
    // the images are being replaced.
    std::lock_guard<std::mutex> hold(packageMutex_);
    if (module != nullptr)
        for (const std::unique_ptr<PackageImage>& kept : packageImages_)
            ReadPackageImage(module->GetResources(), *kept);
}

void NuBaseStyle::ReadCommonPart(NuXMLItem& root) {
    NuResourceContainer& definition = GetDefinition();
    // 1-3: main colours, icon colour, size factors.
    for (int32_t i = 0; i < 4; ++i) {
        const NuString name = NuString::Concat(NuString("maincolor"), NuString::FromInteger(i));
        mainColors_[i] = NuColor::FromHexText(root.GetAttribute(name, NuString("FFFFFFFF")));
    }
    iconColor_ = NuColor::FromHexText(root.GetRequiredAttribute(NuString("iconcolor")));
    // Everything below that is scaled uses these two members, so they are set before the control
    // sizes, metrics, images and fonts.
    resizeX_ = LimitSizeFactor(ReadReal(root, "ResizeX", 1.0));
    resizeY_ = LimitSizeFactor(ReadReal(root, "ResizeY", 1.0));

    // 4: control sizes.
    NuXMLItem* defaults = root.GetRequiredSubItem(NuString("defaultcontrolsizes"));
    NuXMLItem* minimals = root.GetRequiredSubItem(NuString("minimalcontrolsizes"));
    const int32_t fx = ReadInteger(*defaults, "x", 12);
    const int32_t fy = ReadInteger(*defaults, "y", 12);
    const int32_t mx = ReadInteger(*minimals, "x", 12);
    const int32_t my = ReadInteger(*minimals, "y", 12);
    for (int32_t t = 0; t < kControlTypeCount; ++t) {
        // Types before kControlTypePanel have no entries of their own, so their sizes are reset
        // and not looked up.
        if (t < kControlTypePanel) {
            defaultSizes_[t] = ControlSize{};
            minimalSizes_[t] = ControlSize{};
            continue;
        }
        const NuString type = NuControlTypeToText(t);
        const NuString nx = NuString::Concat(type, NuString("x"));
        const NuString ny = NuString::Concat(type, NuString("y"));
        ControlSize& minimal = minimalSizes_[t];
        minimal.width = ReadInteger(*minimals, nx, fx);
        minimal.height = ReadInteger(*minimals, ny, fy);
        ControlSize& size = defaultSizes_[t];
        // An absent default falls back to the larger of the type's minimum and mx before scaling:
        // a minimum of 20 with mx = 12 and a factor of 1.5 gives 30. The minimum itself is not
        // scaled.
        size.width = Truncate(ReadInteger(*defaults, nx, minimal.width > mx ? minimal.width : mx) * resizeX_);
        size.height = Truncate(ReadInteger(*defaults, ny, minimal.height > my ? minimal.height : my) * resizeY_);
    }

    // 5-7: metrics, the check box's floor, scaling.
    for (int32_t m = 0; m < kMetricCount; ++m)
        metrics_[m] = ReadInteger(root, kMetricNames[m], 0);
    // The icon size is fetched before the loops below scale the metrics, so the check box's least
    // width is the size as written in the definition.
    const int32_t iconSize = metrics_[int32_t(NuStdMetric::CheckBoxIconSize)];
    for (ControlSize* s : {&defaultSizes_[kControlTypeCheckBox], &minimalSizes_[kControlTypeCheckBox]}) {
        if (s->width < iconSize)
            s->width = iconSize;
        if (s->height < 0)
            s->height = 0;
    }
    // The metrics were read afresh above, so the in-place scaling starts from the definition's
    // values and does not add up over repeated calls.
    for (NuStdMetric m : kScaledX)
        metrics_[int32_t(m)] = Truncate(metrics_[int32_t(m)] * resizeX_);
    for (NuStdMetric m : kScaledY)
        metrics_[int32_t(m)] = Truncate(metrics_[int32_t(m)] * resizeY_);

    // 8-9: icons and message images.
    const bool invertIcons = ReadInteger(root, "inverticons", 0) != 0;
    // Each icon is decoded anew before it is inverted, so a second run does not turn the colours
    // back. An icon missing from the definition becomes the transparent pixel of ReadImage.
    for (int32_t i = 0; i < kIconCount; ++i) {
        LoadImage(icons_[i], NuString::Concat(NuString("icon"), NuStdIconToText(i)), true);
        if (invertIcons)
            InvertColors(icons_[i]);
    }
    const bool invertBitmaps = ReadInteger(root, "invertbitmaps", 0) != 0;
    for (int32_t i = 0; i < kMessageBitmapCount; ++i) {
        LoadImage(messageImages_[i], NuString::Concat(NuString("bitmap"), NuStdBitmapToText(i)), true);
        if (invertBitmaps)
            InvertColors(messageImages_[i]);
    }

    // 10-11: fonts and cursors.
    ReadFonts(root);
    ReadCursors(definition);

    // 12: colours and alpha levels.
    NuXMLItem* colors = root.GetChild(NuString("colors"));
    NuColor read[kColorCount];
    // All colours are read into a local array first. If one of the lookups throws, colors_ still
    // holds the complete former set.
    for (int32_t i = 0; i < kColorCount; ++i)
        read[i] = NuColor::FromHexText(colors->GetRequiredAttribute(NuStdColorToText(i)));
    for (int32_t i = 0; i < kColorCount; ++i)
        colors_[i] = read[i];
    // GetColor relies on this order: level 0 applies when state bit 1 is clear, levels 1 to 3 when
    // bits 2, 4 and 8 are set. A missing level is 1.0 and changes nothing.
    alphaLevels_[0] = static_cast<float>(ReadReal(*colors, "disabledalpha", 1.0));
    alphaLevels_[1] = static_cast<float>(ReadReal(*colors, "focusedalpha", 1.0));
    alphaLevels_[2] = static_cast<float>(ReadReal(*colors, "highlightedalpha", 1.0));
    alphaLevels_[3] = static_cast<float>(ReadReal(*colors, "clickedalpha", 1.0));

    // 13: content rendering.
    NuXMLItem* rendering = root.GetChild(NuString("contentrendering"));
    for (int32_t t = 0; t < kControlTypeCount; ++t) {
        NuXMLItem* item = rendering->GetChild(NuControlTypeToText(t));
        // The default -1 stands for no choice of its own: UpdateInvertedContent then goes on to
        // the parent, while 0 and 1 settle the matter.
        contentRendering_[t].invert = static_cast<int8_t>(ReadInteger(*item, "invert", -1));
        contentRendering_[t].textShadowAlpha = static_cast<uint8_t>(ReadInteger(*item, "textshadowalpha", 100));
    }
}

void NuBaseStyle::ReadFonts(NuXMLItem& root) {
    NuXMLItem* fonts = root.GetRequiredSubItem(NuString("fonts"));
    for (int32_t f = 0; f < kFontCount; ++f) {
        NuXMLItem* item = nullptr;
        double k = 1.0;
        if (f == kStdFontLarge4) {
            // This font alone may be absent from the definition. It then takes the entry of
            // kStdFontLarge3 at three times the size: a height of 20 with resizeY_ = 1.5 gives 20
            // * 3 * 1.5 = 90.
            item = fonts->FindSubItem(NuStdFontToText(f));
            if (item == nullptr) {
                item = fonts->GetRequiredSubItem(NuStdFontToText(kStdFontLarge3));
                k = 3.0;
            }
        } else {
            item = fonts->GetRequiredSubItem(NuStdFontToText(f));
        }
        NuFont& font = fonts_[f];
        const double h = ReadReal(*item, "height", 12.0 * k);
        const double w = ReadReal(*item, "width", 0.0);
        FontChoice choice;
        choice.height = static_cast<float>(h * k * resizeY_);
        choice.width = static_cast<float>(w * k * resizeX_);
        bool faceUsed = false;
        NuString missing;
        NuXMLItem::Iterator faces(item, NuString("face"));
        while (NuXMLItem* face = faces.Next()) {
            const NuString name = face->GetAttribute(NuString("name"), NuString());
            if (name.IsEmpty())
                continue;
            // Remembers the last face tried, which is the one named in the message if none can be
            // loaded.
            missing = name;
            const bool bold = ReadInteger(*face, "bold", 0) != 0;
            const bool italic = ReadInteger(*face, "italic", 0) != 0;
            try {
                font.LoadSystemFont(name, bold, italic, true);
            } catch (const NuException&) {
                // A face that cannot be loaded is passed over, so the order of the "face" items is
                // the order of preference.
                continue;
            }
            choice.face = name;
            choice.bold = bold;
            choice.italic = italic;
            // A face may carry its own height and width, as faces of the same nominal size can
            // look different; without them the font's values h and w apply.
            choice.height = static_cast<float>(ReadReal(*face, "height", h) * k * resizeY_);
            choice.width = static_cast<float>(ReadReal(*face, "width", w) * k * resizeX_);
            faceUsed = true;
            break;
        }
        if (!faceUsed && !missing.IsEmpty() && !item->HasAttribute(NuString("id"))) {
            // The faces asked for are not installed and no font ships with the
            // style: the style's normal font stands in, and the log names the
            // missing face.
            NuStringFormat message(NuTranslate(NuString("Font {0} was not found in the system.")));
            message.AddString(missing);
            // The normal font is what stands in for the others, so nothing is left to replace it
            // and reading the style fails. For other fonts a log entry is enough.
            if (f == kStdFontNormal)
                throw NuException(message.ToString(), kNuErrorGeneral);
            NuLogError(message.ToString());
            const FontChoice& normal = fontChoices_[kStdFontNormal];
            choice.bold = ReadInteger(*item, "bold", 0) != 0;
            choice.italic = ReadInteger(*item, "italic", 0) != 0;
            if (!normal.face.IsEmpty()) {
                font.LoadSystemFont(normal.face, choice.bold, choice.italic, true);
                choice.face = normal.face;
            } else {
                choice.resource = normal.resource;
                // Loads the normal font's resource again into slot f with its own copy of the
                // bytes, because bold and italic are set per font and may differ from the normal
                // one.
                LoadResourceFont(f, choice.resource);
                font.SetStyle(choice.bold, choice.italic);
            }
        } else if (!faceUsed) {
            choice.resource = item->GetRequiredAttribute(NuString("id"));
            choice.bold = ReadInteger(*item, "bold", 0) != 0;
            choice.italic = ReadInteger(*item, "italic", 0) != 0;
            LoadResourceFont(f, choice.resource);
            font.SetStyle(choice.bold, choice.italic);
        }
        float height = choice.height;
        // With both height and width below 1.0 no size is set at all.
        if (height >= 1.0f || choice.width >= 1.0f) {
            // Each refused size lowers the height by a tenth, 20 to 18 to 16.2, while the width
            // stays. After kFontSizeRetries + 1 attempts the loop ends without an error.
            for (int32_t attempt = 0; attempt <= kFontSizeRetries; ++attempt) {
                try {
                    font.SetSize(height, choice.width);
                    break;
                } catch (const NuException&) {
                    height *= 0.9f;
                    if (height < 1.0f && choice.width < 1.0f)
                        break;
                }
            }
        }
        // Records the height after any reductions, not the one asked for.
        choice.height = height;
        choice.spaceBetweenChars = ReadInteger(*item, "spacebetweenchars", 0);
        font.SetCharSpacing(choice.spaceBetweenChars);
        fontChoices_[f] = choice;
    }
}

// Loads the font resource called name into slot index and keeps its bytes in fontData_[index],
// since the font goes on reading from them. It returns true or throws.
bool NuBaseStyle::LoadResourceFont(int32_t index, const NuString& name) {
    NuResourceContainer::Resource& resource = GetDefinition().GetResource(name);
    std::vector<uint8_t> data;
    if (resource.IsCompressed()) {
        NuZLibStream& inflater = resource.GetInflater();
        resource.GetData().Seek(0, NuStream::kSeekBegin);
        inflater.Open(&resource.GetData(), false, 100);
        try {
            uint8_t chunk[16384];
            for (;;) {
                const int32_t got = inflater.Read(chunk, sizeof(chunk));
                if (got <= 0)
                    break;
                data.insert(data.end(), chunk, chunk + got);
                // The limit is checked on the expanded size after each chunk, so packed data that
                // grows without end is stopped at most one chunk beyond it.
                if (data.size() > size_t(NuResourceContainer::kMaxPackageSize))
                    throw NuException(NuTranslate(NuString("Invalid resource data size.")), kNuErrorInvalidArgument);
            }
        } catch (...) {
            inflater.Close();
            throw;
        }
        inflater.Close();
    } else {
        NuMemoryStream& stream = resource.GetMemoryStream();
        data.assign(stream.GetData(), stream.GetData() + stream.GetLength());
    }
    // The font reads the new copy; the old one goes only afterwards.
    std::vector<uint8_t> previous;
    // The old bytes live in previous until the method returns, because the font may still refer to
    // them while it loads the new ones.
    previous.swap(fontData_[index]);
    fontData_[index].swap(data);
    try {
        fonts_[index].LoadFromMemory(fontData_[index].data(), static_cast<int32_t>(fontData_[index].size()));
    } catch (...) {
        // The font is closed before previous is destroyed, so it is not left reading freed bytes
        // after a failed load.
        fonts_[index].Close();
        throw;
    }
    return true;
}

void NuBaseStyle::ReadCursors(NuResourceContainer& definition) {
    for (int32_t c = 0; c < kCursorCount; ++c) {
        // There is no fallback for cursors: a missing one throws and ends the reading of the
        // style, unlike a missing icon.
        NuResourceContainer::Resource& resource =
            definition.GetResource(NuString::Concat(NuString("cursor"), NuStdCursorToText(c)));
        auto image = std::make_unique<NuBitmap>();
        DecodeResource(*image, resource, false);
        NuCursor& cursor = cursors_[c];
        NuXMLItem* entry = resource.GetElement();
        // The unique_ptr frees the bitmap if decoding throws; after release() the cursor is the
        // one that holds it.
        cursor.SetImage(image.release());
        // A resource without an element gets the hot spot 0, 0 and the alpha threshold 50, the
        // same values as an element without these attributes.
        cursor.SetHotSpot(static_cast<int16_t>(entry != nullptr ? ReadInteger(*entry, "hotx", 0) : 0),
                          static_cast<int16_t>(entry != nullptr ? ReadInteger(*entry, "hoty", 0) : 0));
        cursor.SetAlphaThreshold(
            static_cast<uint8_t>(entry != nullptr ? ReadInteger(*entry, "minalpha", 50) : 50));
    }
}

// Returns a pointer into the style's own array, so the caller must not delete it, and the bitmap
// changes when the style is read again. The control and state are ignored here, and an index out
// of range gives null.
NuBitmap* NuBaseStyle::GetStdIcon(int32_t icon, NuControl*, uint8_t) {
    return icon >= 0 && icon < kIconCount ? &icons_[icon] : nullptr;
}

NuBitmap* NuBaseStyle::GetStdBitmap(int32_t bitmap, NuControl*, uint8_t) {
    return bitmap >= 0 && bitmap < kMessageBitmapCount ? &messageImages_[bitmap] : nullptr;
}

NuFont* NuBaseStyle::GetStdFont(int32_t font, NuControl*, uint8_t) {
    return font >= 0 && font < kFontCount ? &fonts_[font] : nullptr;
}

// A cursor whose image has not been read yet counts as absent, so the caller gets null and not an
// empty cursor.
NuCursor* NuBaseStyle::GetStdCursor(int32_t kind, NuControl*, uint8_t) {
    return kind >= 0 && kind < kCursorCount && cursors_[kind].GetImage() != nullptr ? &cursors_[kind] : nullptr;
}

// Writes the colour for the control's state into color and returns the same reference. An unknown
// index gives opaque black. Without a control the stored colour is returned as it is; otherwise
// alpha is scaled by the state and the brightness fitted to the content.
NuColor& NuBaseStyle::GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) {
    color = index >= 0 && index < kColorCount ? colors_[index] : NuColor{0, 0, 0, 255};
    if (control == nullptr)
        return color;
    float factor = 1.0f;
    // A clear lowest bit means disabled. The levels multiply: an alpha of 200 on a disabled
    // control with level 0.5 becomes 100, and a focused level of 0.5 on top makes it 50.
    if ((visualState & 1) == 0)
        factor = alphaLevels_[0];
    if ((visualState & 2) != 0)
        factor *= alphaLevels_[1];
    if ((visualState & 4) != 0)
        factor *= alphaLevels_[2];
    if ((visualState & 8) != 0)
        factor *= alphaLevels_[3];
    float alpha = color.alpha * factor;
    // Levels above 1.0 can push the product past 255, and a float outside the range must not be
    // cast to uint8_t.
    alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    color.alpha = static_cast<uint8_t>(alpha);
    const NuControl::Flags& flags = control->GetFlags();
    // The two flags work as an exclusive or: a temporary inversion turns inverted content back to
    // normal and normal content to inverted.
    const bool inverted = flags.invertedContent != flags.temporaryInversion;
    uint8_t hue, saturation, value;
    // The first five colours stand on their own: hue and saturation stay and only the brightness
    // is mirrored, 200 becoming 55.
    if (index < 5) {
        if (inverted) {
            NuRGBToHSV(color, hue, saturation, value);
            NuHSVToRGB(color, hue, saturation, static_cast<uint8_t>(255 - value));
        }
        return color;
    }
    const NuColor& text = colors_[0];
    // For the remaining colours, t is the brightness of colour 0, its largest channel, mirrored if
    // the content is inverted.
    int32_t t = text.red > text.green ? text.red : text.green;
    t = t > text.blue ? t : text.blue;
    if (inverted)
        t = 255 - t;
    NuRGBToHSV(color, hue, saturation, value);
    // A third of the brightness comes from colour 0 and two thirds from the colour itself. With t
    // = 240 and value = 90 this is 80 + 60 = 140; inverted, t = 15 gives 5 + 60 = 65.
    NuHSVToRGB(color, hue, saturation, static_cast<uint8_t>(t / 3 + (2 * value) / 3));
    return color;
}

int32_t NuBaseStyle::GetMetric(NuStdMetric metric) {
    const int32_t i = static_cast<int32_t>(metric);
    return i >= 0 && i < kMetricCount ? metrics_[i] : 0;
}

// Without a control, or for an unknown type, the shadow is fully opaque at 255; the 100 used in
// ReadCommonPart applies to known types with no value in the definition.
uint8_t NuBaseStyle::GetTextShadowAlpha(NuControl* control) {
    const int32_t type = control != nullptr ? control->GetControlType() : -1;
    return type >= 0 && type < kControlTypeCount ? contentRendering_[type].textShadowAlpha : 255;
}

// A control with a window border takes its frame from the scaled metrics, the same for inner and
// outer. Only the others ask GetFrameSize by type, so frame code should call this method when the
// border matters.
void NuBaseStyle::GetControlFrame(NuControl* control, bool inner, int32_t& x, int32_t& y) {
    if (control->GetFlags().windowBorder) {
        x = metrics_[int32_t(NuStdMetric::WindowBorderSizeX)];
        y = metrics_[int32_t(NuStdMetric::WindowBorderSizeY)];
        return;
    }
    GetFrameSize(control->GetControlType(), inner, x, y);
}

int32_t NuBaseStyle::CaptionOf(NuControl* control, bool windowBorder) {
    return GetCaptionHeight(control->GetControlType(), control->GetCaptionType(), windowBorder);
}

// Sets the top edge to the caption's height and does not add to it, so the caption height has to
// include the frame above it. Call it after the rectangle has been filled.
void NuBaseStyle::ExcludeCaption(NuControl* control, NuRect& rect) {
    if (control->GetCaptionType() != kCaptionTypeNone)
        rect.top = CaptionOf(control, control->GetFlags().windowBorder);
}

// Adds the outer frame on both sides, the reverse of RemoveFrameSize: with a frame of 3 an extent
// of 100 becomes 106 and back.
int32_t NuBaseStyle::AddFrameSize(NuControl* control, bool vertical, int32_t extent) {
    int32_t x, y;
    GetControlFrame(control, false, x, y);
    return extent + 2 * (vertical ? y : x);
}

int32_t NuBaseStyle::RemoveFrameSize(NuControl* control, bool vertical, int32_t extent) {
    int32_t x, y;
    GetControlFrame(control, false, x, y);
    return extent - 2 * (vertical ? y : x);
}

void NuBaseStyle::GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) {
    // Right and bottom are the last pixel inside, hence the - 1. A control 100 wide with a frame
    // of 2 gives left 2 and right 97, which is 96 pixels.
    const int32_t right = control->GetEffectiveWidth() - 1;
    const int32_t bottom = control->GetEffectiveHeight() - 1;
    int32_t x, y;
    GetControlFrame(control, false, x, y);
    outer = NuRect{x, y, right - x, bottom - y};
    ExcludeCaption(control, outer);
    GetControlFrame(control, true, x, y);
    inner = NuRect{x, y, right - x, bottom - y};
    ExcludeCaption(control, inner);
}

bool NuBaseStyle::HitTestControl(NuControl* control, int32_t x, int32_t y) {
    const NuRect active = control->GetOwnRect();
    // The edges of the rectangle are inclusive, so the pixels at right and bottom still belong to
    // the control.
    return active.left <= x && x <= active.right && active.top <= y && y <= active.bottom;
}

bool NuBaseStyle::HitTestCaption(NuControl* control, int32_t x, int32_t y) {
    (void)x;
    if (control->GetCaptionType() != kCaptionTypeNone)
        return y < CaptionOf(control, false);
    // Without a caption, the strip of the inner frame at the top takes its part. Neither case
    // looks at x or at a negative y, so the caller must know that the point is within the control.
    int32_t fx, fy;
    GetFrameSize(control->GetControlType(), true, fx, fy);
    return y < fy;
}

void NuBaseStyle::GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) {
    const int32_t type = control->GetControlType();
    if (type < 0 || type >= kControlTypeCount) {
        width = height = 0;
        return;
    }
    int32_t x, y;
    GetControlFrame(control, false, x, y);
    // The minimal sizes are those of the whole control, so the frame on both sides comes off to
    // leave the content.
    width = minimalSizes_[type].width - 2 * x;
    height = minimalSizes_[type].height - 2 * y;
}

void NuBaseStyle::GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) {
    const int32_t type = control->GetControlType();
    if (type < 0 || type >= kControlTypeCount) {
        width = height = 0;
        return;
    }
    const ControlSize& d = defaultSizes_[type];
    const ControlSize& m = minimalSizes_[type];
    // Only the defaults are scaled, so a small factor can bring one below the minimum: 20 at 0.5
    // is 10, and with a minimum of 12 the result is 12.
    width = d.width > m.width ? d.width : m.width;
    height = d.height > m.height ? d.height : m.height;
}

void NuBaseStyle::GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) {
    width = 0;
    if (control->GetCaptionType() != kCaptionTypeNone) {
        height = CaptionOf(control, control->GetFlags().windowBorder);
        return;
    }
    int32_t x, y;
    GetFrameSize(control->GetControlType(), true, x, y);
    // With no caption to show, what remains of a collapsed control is its top and bottom inner
    // frame.
    height = 2 * y;
}

// The result is cut towards zero, so 5 at a factor of 1.5 gives 7. Scaling a sum can therefore
// differ from adding scaled parts.
int32_t NuBaseStyle::ScaleX(int32_t value) { return Truncate(value * resizeX_); }

int32_t NuBaseStyle::ScaleY(int32_t value) { return Truncate(value * resizeY_); }

void NuBaseStyle::ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                     int32_t& outerHeight, bool inner) {
    (void)inner;
    int32_t x, y;
    GetControlFrame(control, true, x, y);
    outerWidth = width + 2 * x;
    // The caption height takes the place of the top frame, so y is added only once, for the
    // bottom. A height of 100 with a caption of 20 and y = 3 gives 123; without a caption it is
    // 106.
    if (control->GetCaptionType() != kCaptionTypeNone)
        outerHeight = height + CaptionOf(control, control->GetFlags().windowBorder) + y;
    else
        outerHeight = height + 2 * y;
}

// Walks from the control up through its parents and takes the first type that says 0 or 1; if none
// does, the content is not inverted. The answer is stored in the control's flags, where GetColor
// reads it, so it must be worked out again after a change of parent or style.
void NuBaseStyle::UpdateInvertedContent(NuControl* control) {
    bool inverted = false;
    for (NuControl* c = control; c != nullptr; c = c->GetParent()) {
        const int32_t type = c->GetControlType();
        const int8_t invert = type >= 0 && type < kControlTypeCount ? contentRendering_[type].invert : -1;
        if (invert == 0 || invert == 1) {
            inverted = invert == 1;
            break;
        }
    }
    control->GetFlags().invertedContent = inverted;
}
