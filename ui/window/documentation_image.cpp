#include "core/file.h"
#include "io/file_stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"

NuString NuControl::SaveDocumentationImage(const NuBitmap& windowImage, const NuString& folder) {
    if (windowImage.IsEmpty() || windowImage.GetWidth() == 0 || windowImage.GetHeight() == 0)
        return NuString();
    const NuSize size{GetEffectiveWidth(), GetEffectiveHeight()};
    // Nothing to cut out; an empty picture cannot be saved either.
    if (size.width <= 0 || size.height <= 0)
        return NuString();
    NuBitmap picture(size, true);
    NuRect rect{0, 0, size.width - 1, size.height - 1};
    NuBitmap::CopyRect(picture, rect, windowImage, GetPositionInRoot());

    const NuString name = GetFreeDocumentationName(folder, NuString());
    SaveDocumentationPicture(picture, folder, name);
    return name;
}

NuString NuControl::GetFreeDocumentationName(const NuString& folder, const NuString& suffix) const {
    // The identifiers of the control and its ancestors without separators,
    // each cut to 56 characters.
    NuString base;
    for (const NuControl* control = this; control != nullptr; control = control->GetParent()) {
        const NuString& id = control->GetIdentifier();
        base = NuString::Concat(id.GetLength() > 56 ? id.SubString(0, 56) : id, base);
    }
    base += suffix;
    const int32_t room = 250 - folder.GetLength();
    if (folder.GetLength() + base.GetLength() > 250)
        base = base.SubString(0, room > 0 ? room : 0);
    NuString name = NuString::Concat(base, NuString(".png"));
    // The numbering goes on until a name is free, so no picture is overwritten.
    for (int64_t number = 0; NuFile::Exists(NuFile::CombinePath(folder, name)); ++number)
        name = NuString::Concat(NuString::Concat(base, NuString::FromInteger(number)), NuString(".png"));
    return name;
}

void NuControl::SaveDocumentationPicture(const NuBitmap& picture, const NuString& folder, const NuString& name) {
    NuStdFileStream file;
    file.Open(NuFile::CombinePath(folder, name), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    picture.SavePNG(file);
    file.Close();
}
