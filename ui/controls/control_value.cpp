/*
 * Binds a control to one value object, or to two that form an interval, and keeps its caption in
 * step with them. Input operations take the GUI write lock, change a value, rebuild the caption
 * through Actualise and then notify listeners. They call one another with the lock held, so it has
 * to admit the same thread again. Measuring samples the texts a value can show, so the control's
 * width need not follow each change. Menus and text entry are opened by presenter functions that
 * other code installs.
 */
#include "ui/controls/control_value.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/caption_panel.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/window_system.h"
#include "ui/window/style.h"

namespace {

// Programs with value controls get their textured look.
const bool valueLooksInstalled = (NuInstallCaptionPanels(), true);

NuValueElementCreator valueElementCreator = nullptr;
// Stored with release and loaded with acquire, so a thread that sees the presenter also sees what
// was written before it was installed.
std::atomic<NuControlValue::StateMenuPresenter> stateMenuPresenter{nullptr};
std::atomic<NuControlValue::ValueEntryPresenter> valueEntryPresenter{nullptr};

// A value with more choices than these, or none, is measured at as many
// positions spread over its range.
constexpr int32_t kMeasuredChoices = 128;
// Sixteen intervals make 17 measured positions, as both ends of the range are included.
constexpr int32_t kMeasuredPositions = 16;

// The widest text a value shows over its range (its choices, or positions
// across it), with the shown text among them.
NuString WidestText(const NuValue& value, const NuString& shown, NuDrawer& drawer, int32_t& width) {
    // The shown text is the starting candidate, so there is a result even when the value offers no
    // content for any position.
    NuString widest = shown;
    const auto measure = [&drawer](const NuContentDataRef& content) {
        int32_t w = 0, h = 0;
        if (!content.IsNull())
            drawer.MeasureContent(*content, content, w, h);
        return w;
    };
    width = measure(NuContentData::CreateFromString(shown, NuControlValue::kValueTextFlags));
    const int32_t steps = value.GetStepCount();
    const bool choices = steps >= 1 && steps <= kMeasuredChoices;
    const int32_t count = choices ? steps : kMeasuredPositions + 1;
    for (int32_t i = 0; i < count; ++i) {
        // Choices are spread evenly with both ends included: 5 steps give 0, 0.25, 0.5, 0.75 and
        // 1. A single choice is measured at 0, which also avoids dividing by zero.
        const double position = choices ? (steps > 1 ? double(i) / (steps - 1) : 0.0) : double(i) / kMeasuredPositions;
        NuContentDataRef content = value.GetDisplayContentAt(position);
        if (content.IsNull())
            break;
        // The content may be shared with the value, so the layout flags are set on a private copy.
        content.MakeUnique().SetTextLayoutFlags(NuControlValue::kValueTextFlags);
        if (const int32_t w = measure(content); w > width) {
            width = w;
            widest = content->GetText();
        }
    }
    return widest;
}

// Returns null when the element is absent or no creator is installed; otherwise the caller owns
// what the creator built.
NuValue* CreateValueFromChild(const NuXMLItem& item, const char* name) {
    NuXMLItem* element = item.FindSubItem(NuString(name));
    if (element == nullptr || valueElementCreator == nullptr)
        return nullptr;
    return valueElementCreator(element);
}

}  // namespace

void NuSetValueElementCreator(NuValueElementCreator creator) noexcept { valueElementCreator = creator; }

NuValueElementCreator NuGetValueElementCreator() noexcept { return valueElementCreator; }

NuControlValue::NuControlValue(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue,
                               NuValue* maxValue, bool ownsMaxValue)
    : NuControlContent(parent, identifier, NuContentDataRef::Create()), value_(value), maxValue_(maxValue) {
    // An ownership flag is set only with a non-null pointer. Without a main value Actualise is
    // skipped and the caption stays the empty record passed to the base.
    SetValueFlag(kOwnsValue, ownsValue && value != nullptr);
    SetValueFlag(kOwnsMaxValue, ownsMaxValue && maxValue != nullptr);
    if (value_ != nullptr)
        Actualise();
}

NuControlValue::~NuControlValue() {
    DeleteOwnedValues();
    valueEntryWindow_.Reset();
    valueMenu_.Reset();
}

// Clears the pointers and flags along with the deletion, so a second call does nothing. The
// destructor and LoadFromXml both rely on it.
void NuControlValue::DeleteOwnedValues() noexcept {
    if (HasValueFlag(kOwnsValue))
        delete value_;
    if (HasValueFlag(kOwnsMaxValue))
        delete maxValue_;
    value_ = nullptr;
    maxValue_ = nullptr;
    SetValueFlag(kOwnsValue | kOwnsMaxValue, false);
}

void NuControlValue::InitKind(int32_t controlType) {
    SetControlType(controlType);
    if (NuStyle* style = GetStyle()) {
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetLayoutRatio(GetLayoutRatioX(), 0);
}

void NuControlValue::SetValueBarOpacity(uint8_t opacity) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (valueBarOpacity_ == opacity)
        return;
    valueBarOpacity_ = opacity;
    Invalidate();
}

void NuControlValue::LoadFromXml(const NuXMLItem& item) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // The content attributes go into a private record.
    NuControlContent::LoadFromXml(item);
    // The old values go even if the description defines no new ones; the control then has no value
    // and Actualise gives it an empty caption.
    DeleteOwnedValues();
    value_ = CreateValueFromChild(item, "value");
    SetValueFlag(kOwnsValue, value_ != nullptr);
    maxValue_ = CreateValueFromChild(item, "maxvalue");
    SetValueFlag(kOwnsMaxValue, maxValue_ != nullptr);
    Actualise();
}

int32_t NuControlValue::MeasureWidestText(NuDrawer& drawer) {
    if (value_ == nullptr)
        return 0;
    int32_t width = 0;
    if (maxValue_ == nullptr) {
        WidestText(*value_, value_->GetDisplayText(), drawer, width);
        return width;
    }
    // A range shows both ends: the widest of each, as Actualise joins them.
    NuString text = WidestText(*value_, value_->GetDisplayText(), drawer, width);
    text += " .. ";
    text += WidestText(*maxValue_, maxValue_->GetDisplayText(), drawer, width);
    const NuContentDataRef joined = NuContentData::CreateFromString(text, kValueTextFlags);
    int32_t height = 0;
    // This overwrites the width left by the two WidestText calls, so the result is that of the
    // whole joined text, separator included.
    drawer.MeasureContent(*joined, joined, width, height);
    return width;
}

void NuControlValue::GetMinimalSize(int32_t& width, int32_t& height) {
    NuControlContent::GetMinimalSize(width, height);
    // A rotary control keeps its disc's size; its text is elided under it.
    const int32_t type = GetControlType();
    // The base class has already filled in both results, so a rotary control keeps them and only
    // the stored text width is cleared.
    if (type == kControlTypeRotator || type == kControlTypeKnob) {
        widestText_ = 0;
        return;
    }
    NuMeasuringDrawer measuring(*this);
    if (NuDrawer* drawer = measuring.Get())
        widestText_ = std::max(width, MeasureWidestText(*drawer));
    else
        widestText_ = width;
    width = widestText_;
}

// Chooses between three captions: empty without a main value, the value's own content for a single
// value, and a joined text for an interval. It repaints but does not notify, so callers that
// changed a value call NotifyChange afterwards.
void NuControlValue::Actualise() {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value_ == nullptr) {
        ReplaceContent(NuContentData::CreateFromString(NuString(), kEmptyTextFlags));
    } else if (maxValue_ == nullptr) {
        NuContentDataRef content = value_->GetContent();
        if (content.IsNull())
            content = NuContentDataRef::Create();
        // Made unique first, so that the flags do not change a record the value may still share.
        content.MakeUnique().SetTextLayoutFlags(kValueTextFlags);
        ReplaceContent(content);
    } else {
        const double p = value_->GetNormalised();
        const double q = maxValue_->GetNormalised();
        // The main value is always the bottom limit.
        if (p > q) {
            // Swaps the two positions, not the objects: 0.8 and 0.3 become 0.3 in the main value
            // and 0.8 in the maximum. Both were read beforehand, so the first write cannot spoil
            // the second.
            value_->SetNormalised(q);
            maxValue_->SetNormalised(p);
        }
        NuString text = value_->GetDisplayText();
        text += " .. ";
        text += maxValue_->GetDisplayText();
        {
            NuLocker own(&GetOwnLock(), kNuWaitForever);
            // Only the text and its flags change here, so the record's other attributes survive,
            // whereas the single-value case replaces the whole record.
            NuContentData& data = content_.MakeUnique();
            data.SetText(text);
            data.SetTextLayoutFlags(kValueTextFlags);
            SetContentChanged(true);
        }
    }
    Invalidate();
}

void NuControlValue::SetValueObject(NuValue* value, bool owned) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // Giving the same pointer again only changes who owns it; deleting it here would leave value_
    // dangling.
    if (value != value_ && HasValueFlag(kOwnsValue))
        delete value_;
    value_ = value;
    SetValueFlag(kOwnsValue, owned && value != nullptr);
    Actualise();
}

void NuControlValue::Changed(bool changed) {
    if (!changed)
        return;
    // The caption is rebuilt first, so listeners already find it up to date.
    Actualise();
    NotifyChange();
}

void NuControlValue::StepValue(int32_t count, bool second) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value_ == nullptr || count == 0)
        return;
    // A request for the second value falls back to the main one when there is no maximum.
    NuValue* target = second && maxValue_ != nullptr ? maxValue_ : value_;
    Changed(target->Step(count));
}

void NuControlValue::ResetValues() {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value_ == nullptr)
        return;
    bool changed = value_->ResetToDefault();
    // The call stands left of the || so that the maximum is reset even when the main value has
    // already changed.
    if (maxValue_ != nullptr)
        changed = maxValue_->ResetToDefault() || changed;
    Changed(changed);
}

void NuControlValue::SetValue01(double position, bool second) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value_ == nullptr)
        return;
    // The negated test also catches NaN, which becomes 0, while 1.7 becomes 1. Negative positions
    // are raised to 0 just below.
    if (!(position <= 1.0))
        position = std::isnan(position) ? 0.0 : 1.0;
    if (position < 0.0)
        position = 0.0;
    NuValue* target = second && maxValue_ != nullptr ? maxValue_ : value_;
    Changed(target->SetNormalised(position));
}

bool NuControlValue::HasValueList() {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    return value_ != nullptr && maxValue_ == nullptr && value_->GetStepCount() >= 1;
}

// Finds the current index from the normalised position, adds delta and wraps. With 4 choices at
// 0.67 the product is 2.01, so the index is 2; a delta of 3 gives 5 % 4 = 1.
void NuControlValue::StepChoice(int32_t delta) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (!HasValueList())
        return;
    const int64_t n = value_->GetStepCount();
    int64_t i = 0;
    if (n > 1) {
        double product = value_->GetNormalised() * double(n - 1);
        // Written as a negation so that NaN ends up at 0 as well.
        if (!(product >= 0.0))
            product = 0.0;
        if (product > double(n - 1))
            product = double(n - 1);
        const double whole = std::floor(product);
        i = int64_t(whole) + (product - whole >= 0.5 ? 1 : 0);
        i = i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
    }
    // A true modulo: any delta wraps, however far past either end.
    int64_t index = (i + delta) % n;
    // The remainder of a negative number is zero or negative in C++: from index 2 of 4, a delta of
    // -3 gives -1, which becomes 3.
    if (index < 0)
        index += n;
    value_->SetFromIndex(int32_t(index));
    // The caption follows at once: nothing else would rebuild it before the
    // next change.
    Actualise();
    NotifyChange();
    Relayout();
}

void NuControlValue::ApplyEnteredText(NuValue* value, const NuString& text) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value == nullptr)
        return;
    value->SetDisplayText(text);
    Actualise();
    NotifyChange();
}

void NuControlValue::OnValueEntered(const NuString& text) { ApplyEnteredText(value_, text); }

// Without a maximum value nothing happens; unlike StepValue, this does not fall back to the main
// value.
void NuControlValue::OnMaxValueEntered(const NuString& text) { ApplyEnteredText(maxValue_, text); }

void NuControlValue::OnValueMenuResult(int32_t index) {
    // A negative index means nothing was chosen, so the value is left alone and no listener is
    // told.
    if (index < 0)
        return;
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (value_ == nullptr)
        return;
    value_->SetFromIndex(index);
    Actualise();
    NotifyChange();
    Relayout();
}

void NuControlValue::SetForHostParameter(bool typedTextApplies) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    GetFlags().enableSaveState = false;
    SetTextEntryAllowed(typedTextApplies);
}

// Rounds the distance from left. For 2 to 101 at 0.5 the product is 49.5, so x becomes 51 and then
// 52. NaN counts as 0, and a span whose right lies before its left yields left.
int32_t NuControlValue::ValueBarRight(int32_t left, int32_t right, double position) noexcept {
    if (!(position >= 0.0))
        position = 0.0;
    if (position > 1.0)
        position = 1.0;
    const double product = position * double(right - left);
    const double whole = std::floor(product);
    int32_t x = left + int32_t(whole);
    if (product - whole >= 0.5)
        ++x;
    if (x > right)
        x = right;
    if (x < left)
        x = left;
    return x;
}

void NuControlValue::PaintValueBar(NuDrawer& drawer) {
    if (valueBarOpacity_ == 0 || value_ == nullptr)
        return;
    NuRect rect = GetClientRect();
    rect.right = ValueBarRight(rect.left, rect.right, value_->GetNormalised());
    NuColor color = drawer.GetStyleColor(1);
    // Scales the style colour's alpha by the bar's opacity: 255 with opacity 64 gives 256 * 64 >>
    // 8 = 64.
    color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * valueBarOpacity_) >> 8);
    drawer.FillRectangle(rect, color, kNuColorOpAlphablend);
}

void NuControlValue::PaintContent(NuDrawer& drawer) {
    {
        NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        // The bar is painted first so that the content lies on top of it. The lock taken for it
        // ends with the block, and the base method takes its own.
        PaintValueBar(drawer);
    }
    NuControlContent::PaintContent(drawer);
}

// The main value writes into the control's own element and the maximum into a "MaxValue" child,
// the layout LoadState reads back. Each Store call stands left of its ||, so it runs whatever was
// written before.
bool NuControlValue::SaveState(NuXMLItem& element) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    bool wrote = NuControl::SaveState(element);
    if (value_ != nullptr)
        wrote = value_->Store(element) || wrote;
    if (maxValue_ != nullptr)
        wrote = maxValue_->Store(*element.GetChild(NuString("MaxValue"))) || wrote;
    return wrote;
}

void NuControlValue::LoadState(const NuXMLItem& element) {
    {
        NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        NuControl::LoadState(element);
        if (value_ != nullptr)
            value_->Load(const_cast<NuXMLItem&>(element));
        if (maxValue_ != nullptr) {
            NuXMLItem* child = element.FindSubItem(NuString("MaxValue"));
            // Without the child the top limit goes back to its default.
            NuXMLItem empty;
            maxValue_->Load(child != nullptr ? *child : empty);
        }
        Actualise();
    }
    // Called after the block has released its write lock, and whether or not the loaded values
    // differ from the old ones.
    notify.Call(this);
}

void NuControlValue::AddHelpLine(NuXMLItem& item, const char* line) {
    item.AddSubItem(NuString("controlitem"))->SetText(NuString(line));
}

void NuControlValue::SetStateMenuPresenter(StateMenuPresenter presenter) noexcept {
    stateMenuPresenter.store(presenter, std::memory_order_release);
}

NuControlValue::StateMenuPresenter NuControlValue::GetStateMenuPresenter() noexcept {
    return stateMenuPresenter.load(std::memory_order_acquire);
}

void NuControlValue::SetValueEntryPresenter(ValueEntryPresenter presenter) noexcept {
    valueEntryPresenter.store(presenter, std::memory_order_release);
}

NuControlValue::ValueEntryPresenter NuControlValue::GetValueEntryPresenter() noexcept {
    return valueEntryPresenter.load(std::memory_order_acquire);
}

void NuControlValue::ShowStateMenu() {
    if (!HasValueFlag(kMenuAllowed) || !HasStateMenu())
        return;
    // The pointer is read once into a local, so a change of presenter between the test and the
    // call does no harm.
    if (StateMenuPresenter presenter = GetStateMenuPresenter())
        presenter(*this);
}

void NuControlValue::ShowValueEntry(bool second) {
    {
        // The lock covers only the checks and is released before the presenter runs, so the
        // presenter is not called under it.
        NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        if (!IsTextEntryAllowed() || (second ? maxValue_ : value_) == nullptr)
            return;
    }
    if (ValueEntryPresenter presenter = GetValueEntryPresenter())
        presenter(*this, second);
}

// With the reference at 50, 20 and the pointer at 53, 18, the pointer is sent back to 50, 20. If
// that fails, the reference becomes 53, 18, so the same movement is not counted again at the next
// event.
void NuControlValue::HoldPointer(NuPoint& reference, int32_t x, int32_t y) {
    if (reference.x == x && reference.y == y)
        return;
    if (!SetMousePosition(reference))
        reference = NuPoint{x, y};
}

uint8_t NuControlValue::Modifiers(const NuSystemEvent& event) {
    // A modifier counts when either the event or the current key state reports it.
    return uint8_t(event.modifiers | NuGetCurrentKeyState());
}
