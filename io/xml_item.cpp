#include "io/xml_item.h"

#include <memory>
#include <utility>

#include "core/exception.h"
#include "core/locale.h"
#include "core/string_format.h"

namespace {

constexpr int32_t kWholeText = 2147483647;

bool SameName(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, kWholeText) == 0;
}

[[noreturn]] void ThrowNotInitialized() {
    throw NuException(NuString("XML item iterator has not been initialized."), kNuErrorGeneral);
}

// Whether item lies in the subtree below (or at) root.
bool IsWithin(const NuXMLItem* item, const NuXMLItem* root) noexcept {
    for (const NuXMLItem* walk = item; walk != nullptr; walk = walk->GetParent())
        if (walk == root)
            return true;
    return false;
}

}  // namespace

void NuAttributeList::Clear(NuList<NuAttribute, 2>& list) noexcept { list.DeleteAll(); }

// Construction, copying and destruction.

NuXMLItem::NuXMLItem(const NuXMLItem& source)
    : name_(source.name_), text_(source.text_), attributes_(source.attributes_) {
    CopySubItems(source, nullptr, 0);
}

NuXMLItem& NuXMLItem::operator=(const NuXMLItem& source) {
    if (&source == this)
        return *this;
    // A source inside this tree, or this item inside the source's, would be
    // changed while it is read: copy it out first.
    if (IsWithin(&source, this) || IsWithin(this, &source)) {
        const NuXMLItem detached(source);
        return *this = detached;
    }
    DeleteAttributes();
    text_.Clear();
    DeleteSubItems();
    name_ = source.name_;
    text_ = source.text_;
    attributes_.Assign(source.attributes_);
    CopySubItems(source, parent_, depth_);
    return *this;
}

NuXMLItem::~NuXMLItem() {
    ReleaseAttachedValue();
    attributeCache_ = nullptr;
    attributes_.DeleteAll();
    text_.Clear();
    name_.Clear();
    DeleteSubItems();
}

void NuXMLItem::CopySubItems(const NuXMLItem& source, NuXMLItem* parent, int32_t depth) {
    if (IsWithin(this, &source)) {
        // Copying from this item or an ancestor would also copy the copies.
        const NuXMLItem detached(source);
        CopySubItems(detached, parent, depth);
        return;
    }
    parent_ = parent;
    depth_ = depth;
    // An explicit work list instead of recursion, so depth cannot exhaust the stack.
    struct Work {
        const NuXMLItem* source;
        NuXMLItem* target;
    };
    std::vector<Work> work;
    work.push_back({&source, this});
    while (!work.empty()) {
        const Work step = work.back();
        work.pop_back();
        const int32_t count = step.source->subItems_.GetCount();
        for (int32_t i = 0; i < count; ++i) {
            const NuXMLItem* original = step.source->subItems_[i];
            std::unique_ptr<NuXMLItem> copy(new NuXMLItem(original->name_));
            copy->text_ = original->text_;
            copy->attributes_.Assign(original->attributes_);
            copy->parent_ = step.target;
            copy->depth_ = step.target->depth_ + 1;
            step.target->subItems_.Add(copy.get());
            NuXMLItem* added = copy.release();
            if (!original->subItems_.IsEmpty())
                work.push_back({original, added});
        }
        step.target->RelinkSubItems();
    }
}

void NuXMLItem::RelinkSubItems() noexcept {
    const int32_t count = subItems_.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        NuXMLItem* item = subItems_[i];
        item->previous_ = i > 0 ? subItems_[i - 1] : nullptr;
        item->next_ = i + 1 < count ? subItems_[i + 1] : nullptr;
    }
}

// Attributes.

int32_t NuXMLItem::FindAttributeIndex(int32_t first, int32_t last, const NuString& name) const noexcept {
    if (first < 0)
        first = 0;
    if (last > attributes_.GetCount() - 1)
        last = attributes_.GetCount() - 1;
    while (first <= last) {
        const int32_t n = last - first + 1;
        if (n == 1)
            return SameName(attributes_[first]->name, name) ? first : -1;
        const int32_t middle = (n % 2 == 0) ? first + n / 2 - 1 : first + (n - 1) / 2;
        const int32_t order = NuGlobalLocale.CompareNoCase(attributes_[middle]->name, 0, name, 0, kWholeText);
        if (order == 0)
            return middle;
        if (order > 0)
            last = middle - 1;
        else
            first = middle + 1;
    }
    return -1;
}

bool NuXMLItem::HasAttribute(const NuString& name) noexcept {
    const int32_t index = FindAttributeIndex(0, attributes_.GetCount() - 1, name);
    attributeCache_ = index >= 0 ? attributes_[index] : nullptr;
    return attributeCache_ != nullptr;
}

NuString NuXMLItem::GetCachedAttribute() const {
    if (attributeCache_ == nullptr)
        throw NuException(
            NuString("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed."),
            kNuErrorGeneral);
    return attributeCache_->value;
}

NuString NuXMLItem::GetAttribute(const NuString& name, const NuString& defaultValue) const {
    const int32_t index = FindAttributeIndex(0, attributes_.GetCount() - 1, name);
    return index >= 0 ? attributes_[index]->value : defaultValue;
}

NuString NuXMLItem::GetAttributeOrEmpty(const NuStoreContext& context, const NuString& name) {
    if (context.item == nullptr)
        return NuString();
    return context.item->GetAttribute(name, NuString());
}

NuString NuXMLItem::GetRequiredAttribute(const NuString& name) const {
    const int32_t index = FindAttributeIndex(0, attributes_.GetCount() - 1, name);
    if (index < 0)
        throw NuException(
            NuStringFormat(NuTranslate("Could not find required attribute ({0}).")).AddString(name).ToString(),
            kNuErrorGeneral);
    return attributes_[index]->value;
}

void NuXMLItem::SetAttribute(const NuString& name, const NuString& value) {
    const int32_t index = FindAttributeIndex(0, attributes_.GetCount() - 1, name);
    if (index >= 0) {
        attributes_[index]->value = value;
        return;
    }
    std::unique_ptr<NuAttribute> attribute(new NuAttribute(name, value));
    attributes_.AddSorted(attribute.get());
    attribute.release();
}

void NuXMLItem::SetAttributeInteger(const NuString& name, const int32_t& value) {
    SetAttribute(name, NuString::FromInteger(value, 10));
}

void NuXMLItem::SetAttributeInt64(const NuString& name, const int64_t& value) {
    SetAttribute(name, NuString::FromInteger(value, 10));
}

void NuXMLItem::SetAttributeUInt64(const NuString& name, const uint64_t& value) {
    SetAttribute(name, NuString::FromUnsigned(value, 10));
}

void NuXMLItem::RemoveAttribute(const NuString& name) noexcept {
    const int32_t index = FindAttributeIndex(0, attributes_.GetCount() - 1, name);
    if (index < 0)
        return;
    if (attributeCache_ == attributes_[index])
        attributeCache_ = nullptr;
    attributes_.DeleteAt(index);
}

void NuXMLItem::DeleteAttributes() noexcept {
    attributeCache_ = nullptr;
    attributes_.DeleteAll();
}

// Sub-items.

NuXMLItem* NuXMLItem::GetSubItemAt(int32_t index) const noexcept {
    return index >= 0 && index < subItems_.GetCount() ? subItems_[index] : nullptr;
}

bool NuXMLItem::HasSubItem(const NuString& name) noexcept {
    subItemCache_ = FindSubItem(name);
    return subItemCache_ != nullptr;
}

NuXMLItem* NuXMLItem::GetSubItem() const {
    if (subItemCache_ == nullptr)
        throw NuException(
            NuString("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed."),
            kNuErrorGeneral);
    return subItemCache_;
}

NuXMLItem* NuXMLItem::FindSubItem(const NuString& name) const noexcept {
    for (NuXMLItem* item : subItems_)
        if (SameName(item->name_, name))
            return item;
    return nullptr;
}

NuXMLItem* NuXMLItem::GetRequiredSubItem(const NuString& name) const {
    NuXMLItem* item = FindSubItem(name);
    if (item == nullptr)
        throw NuException(
            NuStringFormat(NuTranslate("Could not find required subitem ({0}).")).AddString(name).ToString(),
            kNuErrorGeneral);
    return item;
}

NuXMLItem* NuXMLItem::GetChild(const NuString& name) {
    NuXMLItem* item = FindSubItem(name);
    return item != nullptr ? item : AppendNewSubItem(name);
}

NuXMLItem* NuXMLItem::AddSubItem(const NuString& name) { return AppendNewSubItem(name); }

NuXMLItem* NuXMLItem::AppendNewSubItem(const NuString& name) {
    std::unique_ptr<NuXMLItem> item(new NuXMLItem(name));
    item->parent_ = this;
    item->depth_ = depth_ + 1;
    NuXMLItem* last = subItems_.IsEmpty() ? nullptr : subItems_[subItems_.GetCount() - 1];
    subItems_.Add(item.get());
    item->previous_ = last;
    if (last != nullptr)
        last->next_ = item.get();
    return item.release();
}

NuXMLItem* NuXMLItem::FindSubItemWithAttribute(const NuString& name, const NuString& attributeName,
                                               const NuString& value) noexcept {
    for (NuXMLItem* item : subItems_) {
        if (!SameName(item->name_, name))
            continue;
        if (item->HasAttribute(attributeName) && SameName(item->attributeCache_->value, value))
            return item;
    }
    return nullptr;
}

void NuXMLItem::DeleteSubItems() noexcept {
    subItemCache_ = nullptr;
    if (subItems_.IsEmpty()) {
        subItems_.DeleteAll();
        return;
    }
    // The items waiting to be destroyed are chained through their (no longer
    // needed) next-sibling links, so no recursion and no allocation is used.
    NuXMLItem* pending = nullptr;
    for (int32_t i = subItems_.GetCount() - 1; i >= 0; --i) {
        subItems_[i]->next_ = pending;
        pending = subItems_[i];
    }
    subItems_.DeleteAll(true);
    while (pending != nullptr) {
        NuXMLItem* item = pending;
        pending = item->next_;
        for (int32_t i = item->subItems_.GetCount() - 1; i >= 0; --i) {
            item->subItems_[i]->next_ = pending;
            pending = item->subItems_[i];
        }
        item->subItems_.DeleteAll(true);
        delete item;
    }
}

void NuXMLItem::DeleteSubItemsNamed(const NuString& name) noexcept {
    int32_t index = 0;
    while (index < subItems_.GetCount()) {
        NuXMLItem* item = subItems_[index];
        if (!SameName(item->name_, name)) {
            ++index;
            continue;
        }
        if (item->previous_ != nullptr)
            item->previous_->next_ = item->next_;
        if (item->next_ != nullptr)
            item->next_->previous_ = item->previous_;
        if (subItemCache_ == item)
            subItemCache_ = nullptr;
        subItems_.DeleteAt(index);
    }
}

void NuXMLItem::Delete() {
    NuXMLItem* parent = parent_;
    if (parent == nullptr) {
        delete this;
        return;
    }
    int32_t index = -1;
    for (int32_t i = 0; i < parent->subItems_.GetCount(); ++i) {
        if (parent->subItems_[i] == this) {
            index = i;
            break;
        }
    }
    if (index < 0)
        NuThrowIndexOutOfRange();
    if (previous_ != nullptr)
        previous_->next_ = next_;
    if (next_ != nullptr)
        next_->previous_ = previous_;
    if (parent->subItemCache_ == this)
        parent->subItemCache_ = nullptr;
    parent->subItems_.DeleteAt(index);
}

void NuXMLItem::ClearContents() noexcept {
    DeleteAttributes();
    text_.Clear();
    DeleteSubItems();
}

void NuXMLItem::SwapContents(NuXMLItem& other) noexcept {
    std::swap(name_, other.name_);
    std::swap(text_, other.text_);
    std::swap(attributes_, other.attributes_);
    std::swap(subItems_, other.subItems_);
    for (NuXMLItem* item : subItems_)
        item->parent_ = this;
    for (NuXMLItem* item : other.subItems_)
        item->parent_ = &other;
    attributeCache_ = nullptr;
    subItemCache_ = nullptr;
    other.attributeCache_ = nullptr;
    other.subItemCache_ = nullptr;
}

// Attached value.

NuObject* NuXMLItem::GetAttachedObject() const noexcept {
    return attachedKind_ == kAttachedObject ? reinterpret_cast<NuObject*>(static_cast<uintptr_t>(attachedValue_))
                                            : nullptr;
}

void NuXMLItem::SetAttachedObject(NuObject* object) noexcept {
    if (object != nullptr && object == GetAttachedObject())
        return;
    ReleaseAttachedValue();
    if (object != nullptr) {
        attachedKind_ = kAttachedObject;
        attachedValue_ = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    }
}

void NuXMLItem::ReleaseAttachedValue() noexcept {
    NuObject* object = GetAttachedObject();
    attachedKind_ = kAttachedEmpty;
    attachedValue_ = 0;
    delete object;
}

// Child iterator.

NuXMLItem::Iterator::~Iterator() { name_.Clear(); }

void NuXMLItem::Iterator::Start(NuXMLItem* item, const NuString& name) noexcept {
    item_ = item;
    name_ = name;
    index_ = -1;
    current_ = nullptr;
}

NuXMLItem* NuXMLItem::Iterator::Next() noexcept {
    if (item_ == nullptr)
        return nullptr;
    const int32_t count = item_->subItems_.GetCount();
    for (int32_t i = index_ + 1; i < count; ++i) {
        NuXMLItem* item = item_->subItems_[i];
        if (SameName(item->name_, name_)) {
            index_ = i;
            current_ = item;
            return item;
        }
    }
    index_ = count;
    current_ = nullptr;
    return nullptr;
}

NuXMLItem* NuXMLItem::Iterator::Get() const {
    if (current_ == nullptr)
        ThrowNotInitialized();
    return current_;
}

// Tree walker.

void NuXMLItem::TreeIterator::Start(NuXMLItem* root) {
    std::vector<Entry>().swap(stack_);
    current_ = root;
    removed_ = false;
    currentPushed_ = false;
    if (root != nullptr)
        stack_.push_back({root, -1});
}

NuXMLItem* NuXMLItem::TreeIterator::Next() {
    if (stack_.empty()) {
        current_ = nullptr;
        return nullptr;
    }
    if (removed_) {
        // The removed item's next sibling now stands at its position.
        if (currentPushed_)
            stack_.pop_back();
        removed_ = false;
    } else {
        ++stack_.back().index;
    }
    while (!stack_.empty()) {
        Entry& top = stack_.back();
        if (top.index < top.item->subItems_.GetCount()) {
            NuXMLItem* item = top.item->subItems_[top.index];
            current_ = item;
            currentPushed_ = !item->attributes_.IsEmpty() || !item->subItems_.IsEmpty();
            if (currentPushed_)
                stack_.push_back({item, -1});
            return item;
        }
        stack_.pop_back();
        if (!stack_.empty())
            ++stack_.back().index;
    }
    current_ = nullptr;
    currentPushed_ = false;
    return nullptr;
}

NuXMLItem* NuXMLItem::TreeIterator::Get() const {
    if (current_ == nullptr)
        ThrowNotInitialized();
    return current_;
}

void NuXMLItem::TreeIterator::RemoveCurrent() {
    if (current_ == nullptr || removed_)
        ThrowNotInitialized();
    // The root of the walk is not the walker's to delete.
    if (stack_.empty() || current_ == stack_.front().item)
        NuThrowIndexOutOfRange();
    NuXMLItem* item = current_;
    current_ = nullptr;
    removed_ = true;
    item->Delete();
}
