#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/string.h"

struct FT_FaceRec_;

// What identifies a font face: its file, the name under which it is found
// and its style.
class NuFontDescriptor : public NuObject {
public:
    static constexpr uint8_t kItalic = 1;
    static constexpr uint8_t kBold = 2;

    NuFontDescriptor() noexcept = default;
    ~NuFontDescriptor() override;

    const NuString& GetPath() const noexcept { return path_; }
    void SetPath(const NuString& path) { path_ = path; }
    const NuString& GetFaceName() const noexcept { return faceName_; }
    void SetFaceName(const NuString& name) { faceName_ = name; }
    uint8_t GetStyleFlags() const noexcept { return styleFlags_; }
    void SetStyleFlags(uint8_t flags) noexcept { styleFlags_ = flags; }

    // The face name is the family name, followed by a space and the style
    // name unless that is empty, "regular", "italic" or "bold"; the style
    // bits are the face's italic and bold flags.
    virtual void SetFromFace(FT_FaceRec_* face);

private:
    NuString path_;
    NuString faceName_;
    uint8_t styleFlags_ = 0;
};
