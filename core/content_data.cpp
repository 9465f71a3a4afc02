#include "core/content_data.h"

#include "core/string_format.h"

NuContentData::NuContentData() {
    alignment_ = kDefaultAlignment;
    Clear();
}

NuContentData::NuContentData(const NuContentData& other)
    : flags_(other.flags_),
      text_(other.text_),
      textLayoutFlags_(other.textLayoutFlags_),
      textAlpha_(other.textAlpha_),
      textColorIndex_(other.textColorIndex_),
      explicitTextColor_(other.explicitTextColor_),
      textProvider_(other.textProvider_),
      font_(other.font_),
      imagePlacement_(other.imagePlacement_),
      imageAlpha_(other.imageAlpha_),
      imageColorIndex_(other.imageColorIndex_),
      imageKind_(other.imageKind_),
      image_(other.image_),
      arrangement_(other.arrangement_),
      space_(other.space_),
      paintCallback_(other.paintCallback_),
      customObject_(other.customObject_),
      markup_(nullptr),
      borderX_(other.borderX_),
      borderY_(other.borderY_),
      alignment_(other.alignment_),
      attachedKind_(other.attachedKind_),
      attached_(other.attached_),
      attachedOwner_(other.attachedOwner_) {
    // Clones are made last so that a throwing Clone leaves nothing owned twice.
    if ((flags_ & kOwnsCustomObject) && other.customObject_) {
        customObject_ = nullptr;
        customObject_ = other.customObject_->Clone();
    }
    if (other.markup_) {
        try {
            markup_ = other.markup_->Clone();
        } catch (...) {
            if (flags_ & kOwnsCustomObject) delete customObject_;
            throw;
        }
    }
}

NuContentData::~NuContentData() {
    DeleteOwnedObjects();
    attachedKind_ = kAttachedNone;
}

void NuContentData::DeleteOwnedObjects() noexcept {
    if ((flags_ & kOwnsCustomObject) && customObject_) delete customObject_;
    customObject_ = nullptr;
    delete markup_;
    markup_ = nullptr;
    // The owned attached object goes with the last record that shares it.
    attachedOwner_.reset();
    attached_ = nullptr;
}

void NuContentData::Clear() {
    DeleteOwnedObjects();
    flags_ = 0;
    text_.Clear();
    textLayoutFlags_ = kCentreVertically;
    textAlpha_ = 255;
    textColorIndex_ = 0;
    textProvider_ = nullptr;
    font_ = kAllOnes;
    imagePlacement_ = 0;
    imageAlpha_ = 255;
    imageColorIndex_ = 1;
    imageKind_ = kImageBitmap;
    image_ = 0;
    arrangement_ = 1;
    space_ = 0;
    paintCallback_ = nullptr;
    attachedKind_ = kAttachedBorrowed;
}

void NuContentData::SetText(const NuString& text) {
    flags_ |= kHasText;
    text_ = text;
    textProvider_ = nullptr;
}

void NuContentData::SetImage(uint32_t kind, uint64_t image) noexcept {
    imageKind_ = kind;
    image_ = image;
    flags_ |= kHasImage;
}

void NuContentData::SetImage(NuBaseBitmap* bitmap) noexcept {
    SetImage(kImageBitmap, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bitmap)));
}

void NuContentObject::Paint(const NuContentDataRef&, NuDrawer&, const NuRect&) {}

void NuContentObject::GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
}

int32_t NuContentObject::GetWidthForHeight(const NuContentDataRef&, NuDrawer&, int32_t) { return 0; }

int32_t NuContentObject::GetHeightForWidth(const NuContentDataRef&, NuDrawer&, int32_t, int32_t* usedWidth) {
    if (usedWidth) *usedWidth = 0;
    return 0;
}

int32_t NuContentObject::GetMinimalWidth(const NuContentDataRef&, NuDrawer&) { return 0; }

int32_t NuContentObject::GetNaturalHeight(const NuContentDataRef&, NuDrawer&) { return 0; }

bool NuContentObject::IsWidthDependent(NuControl*) { return false; }

void NuContentData::SetCustomObject(NuContentObject* object, bool owned) {
    if ((flags_ & kOwnsCustomObject) && customObject_ && customObject_ != object) delete customObject_;
    customObject_ = object;
    flags_ = static_cast<uint16_t>((flags_ & ~kOwnsCustomObject) | kCustomObject | (owned ? kOwnsCustomObject : 0));
}

void NuContentData::SetMarkupDocument(NuContentObject* document) {
    if (markup_ != document) delete markup_;
    markup_ = document;
    flags_ |= kMarkup;
}

void NuContentData::SetAttachedObject(NuObject* object, bool owned) {
    std::shared_ptr<NuObject> owner;
    if (owned && object) {
        if (attachedOwner_ && attachedOwner_.get() == object)
            owner = attachedOwner_;
        else
            owner.reset(object);
    }
    attachedOwner_ = std::move(owner);
    attached_ = object;
    attachedKind_ = owned ? kAttachedOwned : kAttachedBorrowed;
}

NuContentDataRef NuContentDataRef::Create() {
    NuContentDataRef handle;
    handle.block_ = Block::Create();
    return handle;
}

NuContentData& NuContentDataRef::MakeUnique() {
    if (!block_) {
        block_ = Block::Create();
    } else if (block_->GetReferenceCount() > 1) {
        Block* copy = Block::Create(block_->GetValue());
        Block::Release(block_);
        block_ = copy;
    }
    return block_->GetValue();
}

NuContentDataRef NuContentData::CreateFromString(const NuString& text, uint8_t textLayoutFlags) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetText(text);
    content.textLayoutFlags_ = textLayoutFlags;
    return handle;
}

NuContentDataRef NuContentData::CreateFromFormat(const NuStringFormat& format, uint8_t textLayoutFlags) {
    return CreateFromString(format.ToString(), textLayoutFlags);
}

NuContentDataRef NuContentData::CreateFromText(const char* text, uint8_t textLayoutFlags) {
    return CreateFromString(NuString::FromNarrow(text), textLayoutFlags);
}

NuContentDataRef NuContentData::CreateFromIcon(uint32_t stdIcon, uint8_t imagePlacement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetImage(kImageStdIcon, stdIcon);
    content.imagePlacement_ = imagePlacement;
    return handle;
}

NuContentDataRef NuContentData::CreateFromTextAndBitmap(const NuString& text, uint32_t stdBitmap,
                                                        uint32_t arrangement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetText(text);
    content.SetImage(kImageStdBitmap, stdBitmap);
    content.arrangement_ = arrangement;
    return handle;
}

NuContentDataRef NuContentData::CreateFromImage(NuBaseBitmap* image, uint8_t imagePlacement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetImage(image);
    content.imagePlacement_ = imagePlacement;
    return handle;
}

NuContentDataRef NuContentData::CreateShared(const NuString& text, uint32_t stdIcon, uint32_t arrangement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetText(text);
    content.SetStdIcon(stdIcon);
    content.arrangement_ = arrangement;
    return handle;
}

NuContentDataRef NuContentData::CreateSharedImage(uint32_t stdBitmap, uint8_t imagePlacement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetStdBitmap(stdBitmap);
    content.imagePlacement_ = imagePlacement;
    return handle;
}

NuContentDataRef NuContentData::CreateFromTextAndImage(const char* text, NuBaseBitmap* image, uint32_t arrangement) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& content = handle.MakeUnique();
    content.SetText(text != nullptr ? NuString::FromNarrow(text) : NuString());
    content.SetImage(image);
    content.arrangement_ = arrangement;
    return handle;
}

NuContentDataRef NuContentData::CreateFromTextAndTintedImage(const NuString& text, NuBaseBitmap* mask,
                                                             uint32_t colorIndex, uint32_t arrangement) {
    NuContentDataRef handle = NuContentDataRef::Create(mask, colorIndex, 0);
    NuContentData& content = handle.MakeUnique();
    content.SetText(text);
    content.arrangement_ = arrangement;
    return handle;
}

NuContentDataRef NuContentDataRef::Create(NuBaseBitmap* mask, uint32_t colorIndex, uint8_t imagePlacement) {
    NuContentDataRef handle = Create();
    NuContentData& content = handle.MakeUnique();
    content.SetImage(NuContentData::kImageTintedBitmap, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mask)));
    content.SetImageColorIndex(colorIndex);
    content.SetImagePlacement(imagePlacement);
    return handle;
}
