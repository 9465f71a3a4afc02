/*
 * Blends the settings of slots "A" to "D" by a cursor on a square pad. OnPresetMorph stores the
 * live settings into the current slot and shows the pad modally; the pad's constructor takes a
 * backup and reads a table of parameter values from the four slots. The mouse moves the cursor
 * through MoveTo, and Morph writes the mix to the plug-in at once, so leaving without OK has to
 * load the backup again. The slot lock covers the slots and the current index, the state lock
 * covers the writes of a morph.
 */
#include "effect/abcd_editor.h"

#include <cmath>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "core/string_format.h"
#include "effect/effect_dialogs.h"
#include "ui/controls/control_content.h"
#include "ui/draw/drawer.h"
#include "core/color.h"
#include "ui/graphics/color_op.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

// The slots the pad's corners stand for: "A" to "D".
constexpr int32_t kPadSlots = 4;
// The slot whose selection keeps "A" to "D" as they are stored.
constexpr int32_t kFreeSlot = 4;

// Palette colours of the pad: its grid and its cursor.
constexpr int32_t kGridColour = 7;
constexpr int32_t kCursorColour = 1;
constexpr uint32_t kGridAlpha = 80;
constexpr uint32_t kCursorFillAlpha = 60;
constexpr int32_t kCornerSquare = 16;
constexpr int32_t kCentreDotRadius = 3;
constexpr int32_t kCursorRadius = 8;
constexpr int32_t kCursorDotRadius = 2;
// Centred both ways.
constexpr uint8_t kLetterAlignment = 9;

// Adding 1 before the shift keeps an opaque colour exact: alpha 255 scaled by 80 gives 256 * 80 /
// 256 = 80, and alpha 127 gives 40.
NuColor ScaledAlpha(NuColor colour, uint32_t alpha) {
    colour.alpha = static_cast<uint8_t>(((static_cast<uint32_t>(colour.alpha) + 1) * alpha) >> 8);
    return colour;
}

}  // namespace

// --- OnPresetMorph.

void NuKorvellAudioEffectPlugin::OnPresetMorph() {
    NuGuardBoundary("OnPresetMorph", [&]() {
        {
            // The lock ends with this block. The pad's constructor takes it again, and it would
            // otherwise be held for as long as the dialog is open.
            NuScopedLock s(slotLock_, kNuWaitForever);
            if (currentSlot_ < 0 || currentSlot_ >= kSlotCount)
                return;
            // The slot keeps its old tree unless the new one is complete;
            // without complete settings there is nothing to morph back to.
            NuXMLItem stored(NuString("settings"));
            NuStoreContext save(true, &stored);
            if (!StoreSettings(save))
                return;
            // When the current slot is a corner of the pad, that corner now equals the live
            // settings. The cursor starts on it, so the mix begins at what is already set.
            slots_[currentSlot_] = stored;
        }

        NuControl* owner = GetEditor();
        ABCDEditor pad(owner, *this);
        NuEffectDialogs& dialogs = NuGetEffectDialogs();
        // Any result but 1 counts as a cancel. The plug-in already carries the values of the last
        // morph by then, so the backup is loaded over them.
        if (dialogs.ShowModal(pad, owner) != 1) {
            NuStoreContext load(false, &pad.GetBackup());
            StoreSettings(load);
            return;
        }

        int32_t slot = 0;
        {
            // The index is read afresh, because the dialog ran without the lock and the slot can
            // have changed meanwhile.
            NuScopedLock s(slotLock_, kNuWaitForever);
            slot = currentSlot_;
        }
        if (slot < 0 || slot >= kPadSlots)
            return;
        // Slot 2, for instance, gives "C". The check above keeps the slot within 0 to 3, so the
        // letter is one of the four corners.
        const NuString letter(static_cast<char16_t>(u'A' + slot));
        const NuString message =
            NuStringFormat(
                NuTranslate(NuString(
                    "Preset {0} is currently selected, which means that the changes you have made using ABCD "
                    "morphing will replace it. ABCD morphing uses presets A,B,C and D, so next time you use it "
                    "you would be morphing different presets, because you are going to change one of them."
                    "<p><p><b>Would you like to select preset E, so that the ABCD settings will be preseved?")))
                .AddString(letter)
                .ToString();
        if (!dialogs.AskQuestion(message, owner, false))
            return;
        {
            // Nothing is loaded: the morphed settings become those of "E".
            NuScopedLock s(slotLock_, kNuWaitForever);
            // Both indices change under one hold of the lock, so code that takes it never sees one
            // without the other.
            requestedSlot_ = kFreeSlot;
            currentSlot_ = kFreeSlot;
        }
        if (programSelector_ != nullptr)
            programSelector_->Actualise();
    });
}

// --- The pad.

NuKorvellAudioEffectPlugin::ABCDEditor::ABCDEditor(NuControl* owner, NuKorvellAudioEffectPlugin& plugin)
    : NuWindow(nullptr, NuString("ABCDEditor")), plugin_(plugin), backup_(NuString("settings")) {
    NuWindow::Create(*this, owner != nullptr ? owner->GetWindow() : nullptr, NuTranslate(NuString("ABCD morphing")),
                     0, 0, 0, kMinimalClientSize, kMinimalClientSize);
    AddOKCancelButtons(buttons_, true);
    SetMinClientSize(kMinimalClientSize, kMinimalClientSize);

    NuScopedLock s(plugin_.slotLock_, kNuWaitForever);
    // Slot 1 starts at (1, 0), the top right corner. A slot that is no corner, such as 4, keeps
    // the centre (0.5, 0.5) from the member initialisers.
    switch (plugin_.currentSlot_) {
    case 0: SetPosition(0.0, 0.0); break;
    case 1: SetPosition(1.0, 0.0); break;
    case 2: SetPosition(0.0, 1.0); break;
    case 3: SetPosition(1.0, 1.0); break;
    default: break;
    }

    // Taken before any slot is loaded: the loop below overwrites the live settings, and this copy
    // brings them back, both here and after a cancel.
    NuStoreContext save(true, &backup_);
    if (!plugin_.StoreSettings(save))
        throw NuException(NuTranslate(NuString("The current settings could not be saved.")), kNuErrorGeneral);

    const int32_t count = plugin_.GetTotalParameterCount();
    try {
        // One row per parameter is added up front, so the slot loop can index the table by
        // parameter and fill one column per pass.
        for (int32_t p = 0; p < count; ++p)
            values_.Append(SlotValues());
        for (int32_t slot = 0; slot < kPadSlots; ++slot) {
            // A slot holds a settings document, not parameter values. Loading it into the plug-in
            // and asking for each parameter gives the values in the form that Morph later compares
            // and sets.
            NuStoreContext load(false, &plugin_.slots_[slot]);
            plugin_.StoreSettings(load);
            for (int32_t p = 0; p < count; ++p) {
                const double value = plugin_.GetParameter(p);
                SlotValues& record = values_[p];
                (slot == 0 ? record.a : slot == 1 ? record.b : slot == 2 ? record.c : record.d) = value;
            }
        }
    } catch (...) {
        // A throw midway would leave the plug-in with the settings of one of the slots, so the
        // backup is loaded before the exception goes on.
        NuStoreContext restore(false, &backup_);
        plugin_.StoreSettings(restore);
        throw;
    }
    NuStoreContext restore(false, &backup_);
    plugin_.StoreSettings(restore);
}

NuKorvellAudioEffectPlugin::ABCDEditor::~ABCDEditor() { values_.Free(); }

double NuKorvellAudioEffectPlugin::ABCDEditor::Mix(const SlotValues& v, double x, double y) noexcept {
    // Mixes a with c and b with d by y, then the two results by x. With a 0.2, b 0.6, c 0.4 and d
    // 1.0, the centre gives 0.5 * 0.3 + 0.5 * 0.8 = 0.55; at (1, 0) only b is left.
    return (1.0 - x) * ((1.0 - y) * v.a + y * v.c) + x * ((1.0 - y) * v.b + y * v.d);
}

void NuKorvellAudioEffectPlugin::ABCDEditor::Morph() {
    NuScopedLock b(plugin_.stateLock_, kNuWaitForever);
    int32_t count = plugin_.GetTotalParameterCount();
    // The table was sized when the pad was built. Taking the smaller count keeps values_[p] in
    // range if the plug-in reports more parameters now.
    if (count > values_.GetCount())
        count = values_.GetCount();
    for (int32_t p = 0; p < count; ++p) {
        const double value = Mix(values_[p], x_, y_);
        // The comparison is negated so that a value that is not a number is skipped as well. A
        // parameter that already sits at the mix, such as one equal in all four slots, sends no
        // automation.
        if (!(std::fabs(value - plugin_.GetParameter(p)) > kChangeThreshold))
            continue;
        plugin_.SetParameter(p, value, true);
        // The value is read back instead of sending the mix, so the host gets what the plug-in
        // reports after the change.
        plugin_.SendAutomationToHost(p, plugin_.GetParameter(p));
    }
    // The next block starts its ramps from the new values; the reset is the
    // product's only notice of them.
    plugin_.interpolationResetPending_ = true;
    plugin_.Reset();
    if (NuControl* editor = plugin_.GetEditor())
        editor->Relayout();
    // The values were set silently: the panel's records take them.
    if (NuAudioEffectPluginHost* host = plugin_.GetProductHost())
        host->NotifyParametersChanged();
}

void NuKorvellAudioEffectPlugin::ABCDEditor::SetPosition(double x, double y) noexcept {
    x_ = Clamp01(x);
    y_ = Clamp01(y);
}

int32_t NuKorvellAudioEffectPlugin::ABCDEditor::Scaled(int32_t pixels, bool vertical) const noexcept {
    // The pad's marks grow with the style's scale; at 1.0 they are pixels.
    NuStyle* style = const_cast<ABCDEditor&>(*this).GetStyle();
    if (style == nullptr)
        return pixels;
    // An exception leaving a noexcept method would end the program, so the unscaled length is used
    // instead.
    try {
        return vertical ? style->ScaleY(pixels) : style->ScaleX(pixels);
    } catch (...) {
        return pixels;
    }
}

NuRect NuKorvellAudioEffectPlugin::ABCDEditor::GetClientRect() const noexcept {
    auto& self = const_cast<ABCDEditor&>(*this);
    try {
        return NuControlContent::ClientRectOf(self);
    } catch (...) {
        return GetOwnRect();
    }
}

NuRect NuKorvellAudioEffectPlugin::ABCDEditor::GetInnerRect() const noexcept {
    const NuRect client = GetClientRect();
    // At scale 1.0 a client rectangle from 0 to 299 leaves 8 to 291. A client narrower than both
    // margins gives a right edge below the left one, which GetPadPosition has to allow for.
    const int32_t mx = Scaled(kMargin, false);
    const int32_t my = Scaled(kMargin, true);
    return NuRect{client.left + mx, client.top + my, client.right - mx, client.bottom - my};
}

NuPoint NuKorvellAudioEffectPlugin::ABCDEditor::GetCursorCentre() const noexcept {
    const NuRect inner = GetInnerRect();
    NuPoint centre;
    // Bounds are included, hence the + 1. With an inner rectangle from 8 to 291 the width is 284,
    // so x_ = 0.5 gives 142 + 8 = 150.
    centre.x = static_cast<int32_t>(std::trunc(static_cast<double>(inner.right - inner.left + 1) * x_)) + inner.left;
    centre.y = static_cast<int32_t>(std::trunc(static_cast<double>(inner.bottom - inner.top + 1) * y_)) + inner.top;
    return centre;
}

bool NuKorvellAudioEffectPlugin::ABCDEditor::IsOnCursor(const NuPoint& point) const noexcept {
    const NuPoint centre = GetCursorCentre();
    // Widened to 64 bits so that the difference of two distant coordinates cannot overflow. The
    // reach is a square, not a circle: around a centre of 150 it takes 142 to 158 at scale 1.0.
    const int64_t dx = static_cast<int64_t>(point.x) - centre.x;
    const int64_t dy = static_cast<int64_t>(point.y) - centre.y;
    const int32_t rx = Scaled(kCursorReach, false);
    const int32_t ry = Scaled(kCursorReach, true);
    return dx >= -rx && dx <= rx && dy >= -ry && dy <= ry;
}

void NuKorvellAudioEffectPlugin::ABCDEditor::GetPadPosition(const NuPoint& point, double& x,
                                                            double& y) const noexcept {
    const NuRect inner = GetInnerRect();
    // The same width as in GetCursorCentre, which makes the two conversions inverse apart from
    // rounding: pixel 150 in 8 to 291 gives 142 / 284 = 0.5.
    const double width = static_cast<double>(inner.right - inner.left + 1);
    const double height = static_cast<double>(inner.bottom - inner.top + 1);
    // A pad too small for an inner rectangle has one position only.
    x = width > 0.0 ? Clamp01((static_cast<double>(point.x) - inner.left) / width) : 0.0;
    y = height > 0.0 ? Clamp01((static_cast<double>(point.y) - inner.top) / height) : 0.0;
}

void NuKorvellAudioEffectPlugin::ABCDEditor::MoveTo(const NuPoint& point) {
    // Written straight into the members, since the conversion already clamps both coordinates to 0
    // .. 1.
    GetPadPosition(point, x_, y_);
    Invalidate();
    Morph();
}

bool NuKorvellAudioEffectPlugin::ABCDEditor::ProcessEvent(const NuSystemEvent& event) {
    const NuPoint origin = GetPositionInRoot();
    // The event's position is made relative to the pad, as the client rectangle and the cursor
    // centre are.
    const NuPoint mouse{event.x - origin.x, event.y - origin.y};
    switch (event.kind) {
    case kLeftButtonDown: {
        const NuRect client = GetClientRect();
        if (mouse.x < client.left || mouse.x > client.right || mouse.y < client.top || mouse.y > client.bottom)
            break;
        // A press beside the cursor brings it there first, and the centre is read only afterwards,
        // so the offset is then about zero. A press on the cursor keeps its distance: with the
        // centre at 150 and the press at 154 the offset is 4, and a move to 164 asks for 160,
        // without a jump.
        if (!IsOnCursor(mouse))
            MoveTo(mouse);
        const NuPoint centre = GetCursorCentre();
        dragging_ = true;
        grabOffset_ = NuPoint{mouse.x - centre.x, mouse.y - centre.y};
        return true;
    }
    case kLeftButtonUp:
        dragging_ = false;
        return true;
    case kMouseMove:
        if (!dragging_)
            break;
        MoveTo(NuPoint{mouse.x - grabOffset_.x, mouse.y - grabOffset_.y});
        return true;
    default:
        break;
    }
    return NuControl::ProcessEvent(event);
}

int32_t NuKorvellAudioEffectPlugin::ABCDEditor::GetCursor(const NuPoint& point) const noexcept {
    // Checked first, because the mouse can leave the cursor mark during a drag while the position
    // stays clamped to the pad.
    if (dragging_)
        return kCursorDragging;
    return IsOnCursor(point) ? kCursorOverPadCursor : kWindowCursor;
}

int32_t NuKorvellAudioEffectPlugin::ABCDEditor::GetCursor(int32_t x, int32_t y) {
    const int32_t kind = GetCursor(NuPoint{x, y});
    return kind != kWindowCursor ? kind : NuWindow::GetCursor(x, y);
}

uint8_t NuKorvellAudioEffectPlugin::ABCDEditor::GetStretchDirections() {
    return kStretchHorizontal | kStretchVertical;
}

void NuKorvellAudioEffectPlugin::ABCDEditor::PaintContent(NuDrawer& drawer) {
    const NuRect r = GetClientRect();
    // Bounds are included, so equal edges still hold one pixel and only crossed edges mean an
    // empty rectangle.
    if (r.right < r.left || r.bottom < r.top)
        return;
    const NuColor grid = ScaledAlpha(drawer.GetStdColor(kGridColour), kGridAlpha);
    const int32_t op = kNuColorOpAlphablend;
    const int32_t midX = (r.left + r.right) / 2;
    const int32_t midY = (r.top + r.bottom) / 2;

    drawer.MoveTo(NuPoint{r.left, r.top});
    drawer.LineTo(NuPoint{r.right, r.bottom}, grid, op);
    drawer.MoveTo(NuPoint{r.right, r.top});
    drawer.LineTo(NuPoint{r.left, r.bottom}, grid, op);
    drawer.MoveTo(NuPoint{midX, r.top});
    drawer.LineTo(NuPoint{midX, r.bottom}, grid, op);
    drawer.MoveTo(NuPoint{r.left, midY});
    drawer.LineTo(NuPoint{r.right, midY}, grid, op);
    drawer.FillCircle(NuPoint{midX, midY}, Scaled(kCentreDotRadius, false), grid, op);

    struct Corner {
        NuRect square;
        const char* letter;
    };
    // One less than the side, as both edges are drawn: 16 pixels run from left to left + 15.
    const int32_t sx = Scaled(kCornerSquare, false) - 1;
    const int32_t sy = Scaled(kCornerSquare, true) - 1;
    const Corner corners[] = {
        {NuRect{r.left, r.top, r.left + sx, r.top + sy}, "A"},
        {NuRect{r.right - sx, r.top, r.right, r.top + sy}, "B"},
        {NuRect{r.left, r.bottom - sy, r.left + sx, r.bottom}, "C"},
        {NuRect{r.right - sx, r.bottom - sy, r.right, r.bottom}, "D"},
    };
    NuFont* font = drawer.GetStdFont(0);
    const NuColor black{0, 0, 0, 255};
    for (const Corner& corner : corners) {
        drawer.FillRectangle(corner.square, grid, op);
        drawer.AlignedTextOut(font, corner.square, NuString(corner.letter), kLetterAlignment, black, op);
    }

    // Drawn last so that the cursor lies over the grid and also over a letter when it stands in a
    // corner.
    const NuPoint centre = GetCursorCentre();
    const NuColor cursor = drawer.GetStdColor(kCursorColour);
    const int32_t radius = Scaled(kCursorRadius, false);
    drawer.FillCircle(centre, radius, ScaledAlpha(cursor, kCursorFillAlpha), op);
    drawer.Circle(centre, radius, cursor, op);
    drawer.FillCircle(centre, Scaled(kCursorDotRadius, false), cursor, op);
}
