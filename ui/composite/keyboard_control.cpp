/*
 * Builds an on-screen keyboard from rows of buttons and sends their clicks as keyboard events to a
 * target control. The character filter decides which blocks are made and which keys are enabled.
 * Each key stores its code in its attached data, and the click handlers read it back, with GetCase
 * choosing between capital and small letters. The keyboard can sit in another control and type
 * into an edit directly, or open in a window of its own, where it types into an inner edit. The
 * key pictures are masks owned by the keyboard and follow the style and its scale.
 */
#include "ui/composite/keyboard_control.h"

#include <algorithm>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/edit.h"
#include "ui/style/base_style.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"
#include "ui/window/spacer.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kKeyFont = 4;
// The tag under which a key's attached data holds its code; the constructor, AddKeyRow and
// AddSpecialKey write it and GetKeyCode reads it.
constexpr int32_t kCodeTag = 0;
// Used without a filter. 23 is 0x17, which passes all three tests below, so every block is shown.
constexpr uint8_t kNoFilterGroups = 23;
// The keys' least client height in style units, so that they grow with the
// window's scale as the buttons do, not with their text alone.
constexpr int32_t kKeyClientHeight = 22;

// Either of the two bits is enough for the letter block.
bool HasLetters(uint8_t groups) noexcept { return (groups & 0x09) != 0; }
bool HasNumbers(uint8_t groups) noexcept { return (groups & 0x02) != 0; }
// All three bits are needed: 0x06 fails and 0x16 passes. As 0x02 is among them, a keyboard with
// the special block has the number block too.
bool HasSpecial(uint8_t groups) noexcept { return (groups & 0x16) == 0x16; }

bool IsLetterOrDigit(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Capital and small ASCII letters lie 32 apart: Q is 81 and q is 113. Digits, signs and the space
// come back unchanged.
char16_t Small(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The key pictures when the style draws none: a bent arrow (24 x 12) and a
// left arrow (20 x 5).
void DrawEnter(NuAlphaMask& mask) {
    mask.Create(24, 12);
    // Column 21 is the short stem, and row 7 below it the shaft that runs left from it.
    for (int32_t y = 1; y <= 7; ++y)
        mask.SetCoverage(21, y, 255);
    for (int32_t x = 3; x <= 21; ++x)
        mask.SetCoverage(x, 7, 255);
    // The head opens to the right from the shaft's left end: d = 1 sets (3,6) and (3,8), d = 4
    // sets (6,3) and (6,11), which is the last row of the mask.
    for (int32_t d = 1; d <= 4; ++d) {
        mask.SetCoverage(2 + d, 7 - d, 255);
        mask.SetCoverage(2 + d, 7 + d, 255);
    }
    mask.BuildSpans();
}

void DrawBackspace(NuAlphaMask& mask) {
    mask.Create(20, 5);
    for (int32_t x = 2; x <= 19; ++x)
        mask.SetCoverage(x, 2, 255);
    // The head spreads from the tip at (0,2): d = 1 sets rows 1 and 3 of column 1, d = 2 sets rows
    // 0 and 4 of column 2.
    for (int32_t d = 1; d <= 2; ++d) {
        mask.SetCoverage(d, 2 - d, 255);
        mask.SetCoverage(d, 2 + d, 255);
    }
    mask.SetCoverage(0, 2, 255);
    mask.BuildSpans();
}

// The most recently added layout: the one a block stacks its rows in.
NuLayout* LastLayout(NuControl* control) { return control->GetLayoutAt(control->GetLayoutCount() - 1); }

NuContainer* Container(NuControl* parent, const NuString& identifier) {
    auto* container = new NuContainer(parent, identifier);
    container->SetTabStop(false);
    return container;
}

// Side borders in style units: the letter rows' stagger and the space
// bar's margins grow with the window's scale, as the keys do.
class ScaledSideBorders : public NuLayoutOccupyBorder {
public:
    ScaledSideBorders(NuControl* owner, int32_t left, int32_t right)
        : NuLayoutOccupyBorder(owner, left, 0, right, 0), left_(left), right_(right) {}
    // Both passes set the widths anew, so that measuring and arranging agree even if the scale
    // changed in between.
    NuRect Arrange(NuControl* owner, NuRect& area) override {
        Scale(owner);
        return NuLayoutOccupyBorder::Arrange(owner, area);
    }
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override {
        Scale(owner);
        NuLayoutOccupyBorder::Measure(owner, sums, computer);
    }

private:
    // The widths are computed from the stored style units each time, not from the last result, so
    // repeated passes do not add up: 20 units at scale 1.5 give 30 in each pass. Without a style
    // the widths stay as they are.
    void Scale(NuControl* owner) {
        if (NuStyle* style = GetStyleOf(owner))
            SetWidths(style->ScaleX(left_), 0, style->ScaleX(right_), 0);
    }
    int32_t left_;
    int32_t right_;
};

// A key showing one of the keyboard's pictures: they follow the style
// before the key measures its content.
class ImageKey : public NuButton {
public:
    ImageKey(NuKeyboardControl* keyboard, NuControl* parent, const NuString& identifier,
             const NuContentDataRef& content)
        : NuButton(parent, identifier, content), keyboard_(keyboard) {}
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        // A new style or scale can bring a picture of another size. Refreshing it after the base
        // class has measured would leave the key with the old size.
        keyboard_->UpdateKeyImages();
        NuButton::GetMinimalSize(width, height);
    }

private:
    NuKeyboardControl* keyboard_;
};

// Only the parent is set here; the caller still has to add the spacer to a layout.
NuSpacer* Spacer(NuControl* parent) {
    auto* spacer = new NuSpacer(parent, NuString("spacer"), 8, 8);
    spacer->SetMinClientSize(8, 8);
    spacer->SetLayoutRatio(0, 0);
    return spacer;
}

}  // namespace

// The blocks are added from left to right: caps modes and letters, numbers, editing keys, special
// characters. The editing block is made for every filter. The filter is used during construction
// to choose blocks and enable keys.
NuKeyboardControl::NuKeyboardControl(NuControl* parent, const NuString& identifier,
                                     const NuCharFilter::Interface* filter, bool multiLine)
    : NuControl(parent, identifier) {
    SetControlType(0);
    // Both layouts start empty and are meant for the user of the keyboard: KeyboardWindow puts its
    // edit into the top one and its close button into the bottom one.
    topLayout_ = new NuLayoutTop(this);
    bottomLayout_ = new NuLayoutBottom(this);
    auto* blocks = new NuLayoutHorizontal(this);
    // The pictures must exist before the keys, whose contents point at the two masks.
    UpdateKeyImages();
    uint8_t groups = kNoFilterGroups;
    if (filter != nullptr)
        filter->GetCategory(groups);

    bool letters = false;
    if (HasLetters(groups)) {
        NuControl* modes = AddBlock(blocks, "SpecKeys1", 0);
        LastLayout(modes)->AddControl(Container(modes, NuString("Filler")));
        // The fields get their values before the check boxes are bound to them, so that the boxes
        // start out showing automatic capitals.
        autoCaps_ = 1;
        capsLock_ = 0;
        struct Mode {
            const char* identifier;
            const char* text;
            // The field the box writes, or null for a box that keeps its own state. The Disabled
            // mode needs no field: with autoCaps_ and capsLock_ both 0, GetCase returns small
            // letters.
            int8_t* bound;
        };
        const Mode kModes[] = {{"AutoCapsLock", " Auto Caps ", &autoCaps_},
                               {"CapsLock", " Caps Lock ", &capsLock_},
                               {"NoCapsLock", " Disabled ", nullptr}};
        for (const Mode& mode : kModes) {
            auto* box = new NuCheckBox(modes, NuString(mode.identifier),
                                       NuContentData::CreateFromString(NuString(mode.text), kSingleLine),
                                       mode.bound != nullptr ? NuBindable<int8_t>::Bind(mode.bound)
                                                             : NuBindable<int8_t>::Own());
            box->SetTabStop(false);
            LastLayout(modes)->AddControl(box);
            capsModes_.Add(box);
        }
        NuControl* block = AddBlock(blocks, "Letters", 10);
        // The keys carry capital letters as their codes, and GetCase lowers them when clicked. The
        // borders on the right grow as well, since the rows hold ten, nine and seven keys.
        AddKeyRow(block, NuString("QWERTYUIOP"), filter, 0, 0);
        AddKeyRow(block, NuString("ASDFGHJKL"), filter, 10, 10);
        AddKeyRow(block, NuString("ZXCVBNM"), filter, 20, 30);
        NuContainer* bar = Container(block, NuString("SpacebarContainer"));
        LastLayout(block)->AddControl(bar);
        new ScaledSideBorders(bar, 30, 40);
        auto* space = new NuButton(bar, NuString("Spacebar"), NuContentData::CreateFromString(NuString(), kSingleLine));
        space->SetTabStop(false);
        space->SetMinClientSize(0, kKeyClientHeight);
        // 32 is the space character. It goes through OnCharacterKey like a letter, and Small
        // leaves it alone.
        space->GetAttachedData().SetInteger(kCodeTag, 32);
        space->click.AddMethodHandler(this, &NuKeyboardControl::OnCharacterKey);
        bar->SetClientControl(space);
        blocks->AddControl(Spacer(this));
        letters = true;
    }
    if (HasNumbers(groups)) {
        NuControl* block = AddBlock(blocks, "Numbers", 3);
        for (const char* row : {"789", "456", "123", ".0-"})
            AddKeyRow(block, NuString(row), filter, 0, 0);
        // Without the letter block beside it the number block gets a least width of 150.
        if (!letters)
            block->SetMinClientSize(150, block->GetMinClientHeight());
    }
    blocks->AddControl(Spacer(this));
    NuControl* editing = AddBlock(blocks, "SpecKeys2", 0);
    // The last argument is a key code, not a character: it is sent as the key of a KeyDown and
    // KeyUp pair.
    AddSpecialKey(editing, "BackSpace",
                  NuContentData::CreateFromTextAndTintedImage(NuString("Backspace"), &backspaceImage_, 0, 1), 8);
    AddSpecialKey(editing, "Delete", NuContentData::CreateFromString(NuString("Delete"), kSingleLine), 46);
    // Tab and Enter are offered just for text of several lines.
    if (multiLine) {
        AddSpecialKey(editing, "Tab", NuContentData::CreateFromString(NuString("Tab"), kSingleLine), 9);
        AddSpecialKey(editing, "Enter", NuContentData::CreateFromTextAndTintedImage(NuString("Enter"), &enterImage_, 0, 1),
                      13);
    }
    if (HasSpecial(groups)) {
        blocks->AddControl(Spacer(this));
        NuControl* block = AddBlock(blocks, "SpecChar", 0);
        for (const char* row : {"+-/*=", ".,!?:", "`@#$%", "<>()~"})
            AddKeyRow(block, NuString(row), filter, 0, 0);
    }
}

// The base class destructor runs after this class's members are gone. Leaving the children to it
// would let the picture keys outlive the masks they point at, and the check boxes the caps fields
// they are bound to.
NuKeyboardControl::~NuKeyboardControl() {
    // The keys go before the masks their contents show.
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    DestroyChildren(0);
}

void NuKeyboardControl::UpdateKeyImages() {
    // The style's pictures are drawn for its scale; ours only for 1.0.
    NuStyle* style = NuLayout::GetStyleOf(this);
    // Packs both axes into one number for the comparison: scale 1.0 gives 1000 + 1000 * 10000 =
    // 10001000, and 1.5 gives 15001500. No style gives 0.
    const int32_t scale = style != nullptr ? style->ScaleX(1000) + style->ScaleY(1000) * 10000 : 0;
    // The pointer alone is not enough, as the same style object can change its scale. This early
    // return matters because each picture key calls here whenever it is measured.
    if (style == imageStyle_ && scale == imageScale_)
        return;
    imageStyle_ = style;
    imageScale_ = scale;
    // Each picture falls back on its own, so a style may supply one and leave the other to the
    // drawing above.
    if (!NuBaseStyle::LoadNamedMask(style, NuString("keyenter"), enterImage_))
        DrawEnter(enterImage_);
    if (!NuBaseStyle::LoadNamedMask(style, NuString("keybackspace"), backspaceImage_))
        DrawBackspace(backspaceImage_);
}

NuControl* NuKeyboardControl::AddBlock(NuLayout* row, const char* identifier, int32_t ratioX) {
    NuContainer* block = Container(this, NuString(identifier));
    block->SetLayoutRatio(ratioX, block->GetLayoutRatioY());
    // The callers reach this layout through LastLayout to stack their keys and rows, so a block
    // must not be returned without it.
    new NuLayoutVertical(block);
    row->AddControl(block);
    return block;
}

// Differs from a character key in its picture-aware class and in its handler, which sends key
// events. The content may be plain text, as for Delete and Tab.
NuControl* NuKeyboardControl::AddSpecialKey(NuControl* block, const char* identifier, const NuContentDataRef& content,
                                            int32_t code) {
    auto* key = new ImageKey(this, block, NuString(identifier), content);
    key->SetTabStop(false);
    key->SetMinClientSize(0, kKeyClientHeight);
    key->GetAttachedData().SetInteger(kCodeTag, code);
    key->click.AddMethodHandler(this, &NuKeyboardControl::OnSpecialKey);
    LastLayout(block)->AddControl(key);
    return key;
}

void NuKeyboardControl::AddKeyRow(NuControl* parent, const NuString& row, const NuCharFilter::Interface* filter,
                                  int32_t left, int32_t right) {
    // The row string serves three times: as the container's identifier, as the list of keys, and
    // character by character as each key's identifier and caption.
    NuContainer* container = Container(parent, row);
    // This has to come before the container's own layouts only in sense, not in effect: it looks
    // at the parent's newest layout, the one that stacks the rows.
    if (NuLayout* last = LastLayout(parent))
        last->AddControl(container);
    new ScaledSideBorders(container, left, right);
    auto* keys = new NuLayoutHorizontal(container);
    for (int32_t i = 0; i < row.GetLength(); ++i) {
        const char16_t c = row.GetChar(i);
        const NuString text(c);
        auto* key = new NuButton(container, text, NuContentData::CreateFromString(text, kSingleLine));
        key->SetTabStop(false);
        key->SetFont(kKeyFont);
        key->SetMinClientSize(0, kKeyClientHeight);
        key->GetAttachedData().SetInteger(kCodeTag, c);
        key->click.AddMethodHandler(this, &NuKeyboardControl::OnCharacterKey);
        keys->AddControl(key);
        // A refused character is disabled and not left out, so the row keeps its shape.
        if (filter != nullptr && !filter->Accept(c))
            key->SetEnabled(false);
    }
}

// False means that no code is stored under the tag, and the handlers then ignore the click.
bool NuKeyboardControl::GetKeyCode(NuControl& key, int64_t& code) noexcept {
    return key.GetAttachedData().GetInteger(kCodeTag, code);
}

// Takes the capital a key carries and returns what to type. With automatic capitals it walks back
// from the insertion point: after "Hi. " it skips the space, meets the full stop and keeps the
// capital, while after "Hi " it meets the i and returns a small letter.
char16_t NuKeyboardControl::GetCase(char16_t code) {
    auto* edit = dynamic_cast<NuEdit*>(target_);
    // Automatic capitals need text to look at. A target that is no NuEdit, or no target at all,
    // makes the cast null and leaves the decision to capsLock_.
    if (autoCaps_ == 0 || edit == nullptr)
        return capsLock_ != 0 ? code : Small(code);
    const NuString text = edit->GetText();
    int32_t first = -1;
    int32_t last = -1;
    edit->GetSelection(first, last);
    // The walk starts at the character before the insertion point (the
    // caret, or the selection's first character).
    int32_t s = (first >= 0 ? first : edit->GetCursorPosition()) - 1;
    // Keeps the index inside the text. An empty text gives -1, so the loop is skipped and the
    // first letter is a capital.
    s = std::min(s, text.GetLength() - 1);
    for (; s >= 0; --s) {
        const char16_t c = text.GetChar(s);
        // The nearest letter or digit means that a sentence is under way. Other characters, such
        // as spaces and commas, are passed over.
        if (IsLetterOrDigit(c))
            return Small(code);
        if (c == u'.' || c == u'!' || c == u'?')
            return code;
    }
    // Nothing but passed-over characters stands before the insertion point, which counts as the
    // start of a sentence.
    return code;
}

// Hands the event straight to the target, whichever control has the focus. Character events carry
// the character with key 0, key events the key with character 0.
void NuKeyboardControl::SendTo(int32_t kind, int32_t key, char16_t character, uint8_t extraModifiers) {
    if (target_ == nullptr)
        return;
    NuSystemEvent event;
    event.kind = kind;
    const NuPoint mouse = GetMousePosition();
    event.x = mouse.x;
    event.y = mouse.y;
    // Modifiers held on the real keyboard are combined with those the key itself needs.
    event.modifiers = static_cast<uint8_t>(NuGetCurrentKeyState() | extraModifiers);
    event.key = key;
    event.character = character;
    target_->ProcessEvent(event);
}

void NuKeyboardControl::OnCharacterKey(NuOnClickParams* params) {
    int64_t code = 0;
    // The cast is unchecked, so this handler may be attached to buttons only, as the code here
    // does.
    if (params == nullptr || params->sender == nullptr ||
        !GetKeyCode(*static_cast<NuButton*>(params->sender), code))
        return;
    SendTo(NuSystemEvent::Character, 0, GetCase(static_cast<char16_t>(code & 0xFFFF)), 0);
}

void NuKeyboardControl::OnSpecialKey(NuOnClickParams* params) {
    int64_t code = 0;
    if (params == nullptr || params->sender == nullptr ||
        !GetKeyCode(*static_cast<NuButton*>(params->sender), code))
        return;
    const int32_t key = static_cast<int32_t>(code);
    // Ctrl+Tab is the edit's tab character; a plain Tab would move the focus.
    const uint8_t extra = key == 9 ? NuSystemEvent::kControl : 0;
    if (target_ == nullptr)
        return;
    // A special key sends a complete press, down and then up, and no character event.
    SendTo(NuSystemEvent::KeyDown, key, 0, extra);
    SendTo(NuSystemEvent::KeyUp, key, 0, extra);
}

// --- The keyboard window.

namespace {

// The window of the edit's "Key" button: the keyboard fills it.
class KeyboardWindow : public NuWindow {
public:
    // The user types into inner_, a second edit set up from the given one, not into the given edit
    // itself. The window keeps a reference to that edit, which must therefore live until OnClose
    // has run.
    KeyboardWindow(NuEdit& edit) : NuWindow(nullptr, NuString("Keyboard")), edit_(edit) {
        keyboard_ = new NuKeyboardControl(this, NuString("Keyboard"), &edit.GetCharFilter(), edit.GetOptions().multiLine);
        // The inner edit is a child of the keyboard because it goes into the keyboard's top
        // layout.
        inner_ = new NuEdit(keyboard_, NuString("Edit"), edit.GetText(), false);
        NuEdit::CopyTo(edit, *inner_);
        keyboard_->GetTopLayout()->AddControl(inner_);
        keyboard_->SetTarget(inner_);
        NuButton* close = NuButton::NuButtonStandard(keyboard_, NuString("closebutton"), 2);
        close->SetTabStop(false);
        keyboard_->GetBottomLayout()->AddControl(close);
        SetClientControl(keyboard_);
    }
    NuEdit& GetInner() { return *inner_; }
    // The base class closes first, and then the edit that opened the window is told.
    void OnClose() override {
        NuWindow::OnClose();
        edit_.OnKeyboardClosed();
    }

private:
    NuEdit& edit_;
    NuKeyboardControl* keyboard_ = nullptr;
    NuEdit* inner_ = nullptr;
};

}  // namespace

// Centres the window across the edit, lines up the tops and then moves it into the area. Right and
// bottom are inclusive: an edit from 1800 to 1899 and a width of 300 give left = 1800 + 50 - 150 =
// 1700, which ends at 1999. In an area ending at 1919 it moves 80 back to 1620.
NuRect NuKeyboardControl::PlaceOver(const NuRect& edit, int32_t width, int32_t height, const NuRect& area) noexcept {
    const int32_t editWidth = edit.right - edit.left + 1;
    int32_t left = edit.left + (editWidth / 2 - width / 2);
    int32_t top = edit.top;
    if (left + width - 1 > area.right)
        left -= left + width - 1 - area.right;
    // The left edge is tested after the right one, so a window wider than the area starts at the
    // area's left and runs over on the right. The top and bottom follow the same rule.
    if (left < area.left)
        left = area.left;
    if (top + height - 1 > area.bottom)
        top -= top + height - 1 - area.bottom;
    if (top < area.top)
        top = area.top;
    return NuRect{left, top, left + width - 1, top + height - 1};
}

void NuKeyboardControl::OpenForEdit(NuEdit& edit) {
    auto* window = new KeyboardWindow(edit);
    // The edit learns of its window and the inner edit before the window is created and shown.
    edit.SetKeyboardWindow(window, &window->GetInner());
    NuWindow::Create(*window, edit.GetWindow(), NuString("Keyboard"), 0, 0, 0, 1, 1);
    {
        // The window exists by now, so the caption change and the new layout happen under its
        // write lock. They come before the measuring below, whose result decides the size.
        NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        window->SetCaptionType(0);
        window->Relayout();
    }
    window->SetWindowFlag(kAutoSaveState, false);
    // The position is worked out below from the edit, so the window must not centre itself.
    window->SetWindowFlag(kMoveToScreenCenter, false);
    window->GetFlags().closeOnFocusLoss = true;
    // The minimal size becomes the window's actual size, so it has to be known before PlaceOver is
    // called.
    NuWindow::ComputeMinimalSizes(*window);
    window->GetFlags().autoDetectMinimalSize = false;
    const NuPoint origin = edit.GetScreenOrigin();
    // The -1 makes the edges inclusive, as PlaceOver expects: origin 100 and width 50 give 100 to
    // 149.
    const NuRect editRect{origin.x, origin.y, origin.x + edit.GetEffectiveWidth() - 1,
                          origin.y + edit.GetEffectiveHeight() - 1};
    const NuRect place = PlaceOver(editRect, window->GetMinimalWidth(), window->GetMinimalHeight(),
                                   NuControl::GetWorkArea(&edit));
    // Moving before Show lets the window appear at its place; the full rectangle, size included,
    // is set once it is shown.
    window->MoveTo(place.left, place.top);
    NuWindow::SetFocus(window->GetInner());
    window->Show(&edit);
    window->SetWindowRect(place);
}

// The version without a window: the keys act on the edit itself and no inner copy is made. The
// keyboard keeps a plain pointer to the edit, so the edit must outlive it or the target must be
// changed first.
NuKeyboardControl* NuKeyboardControl::CreateForEdit(NuEdit& edit, NuControl* parent) {
    auto* keyboard = new NuKeyboardControl(parent, NuString("Keyboard"), &edit.GetCharFilter(), edit.GetOptions().multiLine);
    keyboard->SetTarget(&edit);
    return keyboard;
}

// NuEdit gets a function pointer, so it can open this keyboard without knowing the class. Call
// this before an edit's keyboard button is used.
void NuKeyboardControl::InstallKeyboardOpener() noexcept { NuEdit::SetKeyboardOpener(&NuKeyboardControl::OpenForEdit); }
