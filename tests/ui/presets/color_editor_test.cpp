// The colour editor, its field and the colour select button over the
// default style.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/clipboard.h"
#include "core/color_hsv.h"
#include "core/event_processor.h"
#include "core/memory_block.h"
#include "io/xml_item.h"
#include "tests/support/modal_script.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/presets/color_editor.h"
#include "ui/input/system_event.h"

namespace presets_test {
namespace {

// Takes 0xRRGGBBAA, while NuColor lists blue, green, red, alpha. For 0x102030FF the shifts by 8,
// 16 and 24 give blue 0x30, green 0x20 and red 0x10, and the lowest byte is alpha 0xFF.
NuColor Rgba(uint32_t rgba) {
    return NuColor{uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24), uint8_t(rgba)};
}

// The text has the order RRGGBBAA with the alpha included, so opaque red reads FF0000FF.
std::string Hex(const NuColor& c) { return Std(c.ToHexString()); }

uint32_t ColorFormat() { return NuClipboard::RegisterFormat(NuString(NuClipboard::kColorFormat)); }

// The size is that of the string, so no terminating zero goes onto the clipboard. The block is
// created and released here, after SetData has received it.
void PutOnClipboard(const std::string& bytes) {
    NuMemoryBlock* block = NuMemoryBlock::Create();
    block->GetBuffer().Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    NuClipboard::SetData(ColorFormat(), block);
    NuMemoryBlock::Release(block);
}

// Takes the length from the block and not from a terminator, so a trailing zero byte would show up
// in the result. The block that GetData hands out is released here.
std::string ClipboardBytes() {
    NuMemoryBlock* block = nullptr;
    NuClipboard::GetData(ColorFormat(), block);
    std::string bytes(reinterpret_cast<const char*>(block->GetData()), static_cast<size_t>(block->GetSize()));
    NuMemoryBlock::Release(block);
    return bytes;
}

class ColorEditorTest : public PresetWindowTest {
public:
    void SetUp() override {
        PresetWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // windows would be built all the same.
        if (IsSkipped())
            return;
        host = std::make_unique<NuWindow>(nullptr, S("host"));
        NuWindow::Create(*host, nullptr, S("Host"), 0, 0, 0, 800, 600);
        // The host holds the editor as its client control; the raw pointer is for use until
        // TearDown resets the host.
        editor = new NuColorEditor(host.get(), S("editor"), NuColorBinding::Own());
        host->SetClientControl(editor);
    }
    void TearDown() override {
        // The host goes before the base class takes down what the windows rely on. After a skipped
        // SetUp it is null, and the reset does nothing.
        host.reset();
        PresetWindowTest::TearDown();
    }
    // Setting the text is followed by a direct call of the handler, so the colour is up to date on
    // return without running events.
    void SetText(const char* text) {
        editor->GetHexEdit()->SetText(S(text));
        editor->OnHexChange();
    }
    // Sliders 0 to 3 are red, green, blue and alpha; 4 to 6 are hue, saturation and value, joined
    // here as "170/255/0".
    std::string Hsv() {
        return std::to_string(editor->GetSliderValue(4)) + "/" + std::to_string(editor->GetSliderValue(5)) + "/" +
               std::to_string(editor->GetSliderValue(6));
    }
    std::unique_ptr<NuWindow> host;
    NuColorEditor* editor = nullptr;
};

TEST_F(ColorEditorTest, FreshEditorShowsFullSlidersUntilItsColourIsSet) {
    // Until a colour is set the sliders and the field do not agree: saturation is 255 on its
    // slider but 128 in the field.
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(editor->GetSliderValue(i), 255) << i;
    EXPECT_EQ(editor->GetField()->GetHue(), 0);
    EXPECT_EQ(editor->GetField()->GetSaturation(), 128);
    EXPECT_EQ(editor->GetField()->GetValue(), 128);
    EXPECT_TRUE(editor->GetHexEdit()->GetText().IsEmpty());
    EXPECT_EQ(editor->GetField()->GetMode(), 0);
    EXPECT_EQ(editor->GetModeBox(0)->GetState(), 1);
    EXPECT_EQ(editor->GetModeBox(1)->GetState(), 0);
    EXPECT_EQ(Hex(NuColorEditor::GetStandardSwatch(6)), "FF00FFFF");
    EXPECT_EQ(Hex(editor->GetSwatch(15)->GetColor()), "404040FF");
}

// Hue runs over a byte, so green is at 85 and blue at 170. Magenta lies half such a third below
// red: 0 - 42 becomes 256 - 42 = 214. Rows without a "before" are saturated colours that determine
// all three components, so what came before them does not matter.
TEST_F(ColorEditorTest, HueSaturationAndValueFollowTheKeepRules) {
    struct Case {
        const char* before;
        const char* text;
        const char* hsv;
    } cases[] = {
        {nullptr, "FF00FF", "214/255/255"},  // the red formula wraps below 0
        {nullptr, "FF0000", "0/255/255"},
        {nullptr, "00FF00", "85/255/255"},
        {nullptr, "0000FF", "170/255/255"},
        {"0000FF", "000000", "170/255/0"},  // black keeps hue and saturation
        {"0000FF", "808080", "170/0/128"},  // grey keeps the hue
    };
    for (const Case& c : cases) {
        if (c.before != nullptr)
            SetText(c.before);
        SetText(c.text);
        EXPECT_EQ(Hsv(), c.hsv) << c.text;
        EXPECT_EQ(editor->GetField()->GetHue(), editor->GetSliderValue(4)) << c.text;
    }
}

// Eight characters are read with their alpha, the shorter texts here as RRGGBB with alpha FF.
// "12345" counts as a number and is filled up on the left to 012345. Text that is not hexadecimal
// gives zeros, so "xyz" is opaque black, while "zzzzzzzz" has eight characters and loses its alpha
// too.
TEST_F(ColorEditorTest, HexTextIsReadByLengthAndShownInFull) {
    struct Case {
        const char* text;
        const char* colour;
    } cases[] = {
        {"FF8000", "FF8000FF"}, {"FF800080", "FF800080"}, {"12345", "012345FF"}, {"ff8000", "FF8000FF"},
        {"xyz", "000000FF"},    {"zzzzzzzz", "00000000"}, {"", "000000FF"},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        EXPECT_EQ(Hex(editor->GetColor()), c.colour) << c.text;
        EXPECT_EQ(Std(editor->GetHexEdit()->GetText()), c.colour) << c.text;
    }
    SetText("12345");
    EXPECT_EQ(editor->GetSliderValue(0), 1);
    EXPECT_EQ(editor->GetSliderValue(1), 0x23);
    EXPECT_EQ(editor->GetSliderValue(2), 0x45);
    EXPECT_EQ(editor->GetSliderValue(3), 255);
}

TEST_F(ColorEditorTest, CopyWritesOneColourDocumentAndPasteReadsIt) {
    SetText("FF800080");
    editor->OnCopy();
    const std::string bytes = ClipboardBytes();
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("utf-8"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<NuColor>FF800080</NuColor>"), std::string::npos) << bytes;
    ASSERT_FALSE(bytes.empty());
    // The document ends with its text; a terminating zero must not be copied along.
    EXPECT_NE(bytes.back(), '\0');

    // Another colour in between, so the paste has something to change.
    SetText("000000");
    editor->OnPaste();
    EXPECT_EQ(Hex(editor->GetColor()), "FF800080");

    // A document with six digits follows the rule for typed text and gets alpha FF.
    PutOnClipboard("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NuColor>00FF00</NuColor>");
    editor->OnPaste();
    EXPECT_EQ(Hex(editor->GetColor()), "00FF00FF");
}

TEST_F(ColorEditorTest, PastingWhatIsNoColourDocumentChangesNothing) {
    const char* documents[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Other>FF0000</Other>",
        "not xml at all",
        "<NuColor>",
    };
    SetText("123456");
    for (const char* document : documents) {
        PutOnClipboard(document);
        editor->OnPaste();
        EXPECT_EQ(Hex(editor->GetColor()), "123456FF") << document;
    }
    // The failure stays in force until it is reset with null, so both paste and copy run into it.
    // Neither may change the colour or let an error out, and without the reset later clipboard
    // calls would fail too.
    NuClipboard::InjectFailure("No data present in clipboard. ");
    editor->OnPaste();
    editor->OnCopy();
    NuClipboard::InjectFailure(nullptr);
    EXPECT_EQ(Hex(editor->GetColor()), "123456FF");
}

TEST_F(ColorEditorTest, DraggingRendersOnlyTheOtherBitmap) {
    NuColorEditorField* field = editor->GetField();
    // The offset is read after the layout, since the events carry window coordinates and the field
    // has to be in its place.
    host->LayoutWindow();
    const NuPoint at = field->GetWindowOffset();
    // Set by hand because the test sends moves without a press before them; the field ignores
    // moves while this is false.
    field->GetFlags().leftButtonDown = true;
    NuSystemEvent event{};
    event.kind = NuSystemEvent::MouseMove;

    // The square is drawn for the current hue, the bar for hue here, so a new hue calls for a new
    // square, and a new saturation or value for a new bar.
    const int32_t squares = field->GetSquareRenders(), bars = field->GetBarRenders();
    // An x of 280 is beyond the square's 0 to 255 and so falls on the bar. Values grow upwards: y
    // 55 gives 255 - 55 = 200.
    event.x = at.x + 280;  // the bar: hue 255 - 55
    event.y = at.y + 55;
    EXPECT_TRUE(field->ProcessEvent(event));
    EXPECT_EQ(field->GetSquareRenders(), squares + 1);
    EXPECT_EQ(field->GetBarRenders(), bars);
    EXPECT_EQ(field->GetHue(), 200);

    event.x = at.x + 40;  // the square: saturation 40, value 255 - 10
    event.y = at.y + 10;
    EXPECT_TRUE(field->ProcessEvent(event));
    EXPECT_EQ(field->GetSquareRenders(), squares + 1);
    EXPECT_EQ(field->GetBarRenders(), bars + 1);
    EXPECT_EQ(field->GetSaturation(), 40);
    EXPECT_EQ(field->GetValue(), 245);
    EXPECT_EQ(field->GetHue(), 200);

    // Beyond the field everything is clamped.
    event.x = at.x - 50;
    // Far below the field the value stops at 0, and to the left of it the saturation does too.
    event.y = at.y + 900;
    field->ProcessEvent(event);
    EXPECT_EQ(field->GetSaturation(), 0);
    EXPECT_EQ(field->GetValue(), 0);

    // Without the button held nothing moves.
    field->GetFlags().leftButtonDown = false;
    // With the button held this x would give saturation 100, so the 0 that remains shows that the
    // move was ignored.
    event.x = at.x + 100;
    event.y = at.y + 100;
    field->ProcessEvent(event);
    EXPECT_EQ(field->GetSaturation(), 0);

    // The field's change reaches the editor's colour.
    field->GetFlags().leftButtonDown = true;
    event.x = at.x + 255;
    event.y = at.y;
    field->ProcessEvent(event);
    // The editor hears of the field's change through a queued event; before this call its colour
    // is still the old one.
    NuGetEventProcessor().ExecuteEvents();
    NuColor expected{0, 0, 0, 255};
    NuHSVToRGB(expected, 200, 255, 255);
    EXPECT_EQ(Hex(editor->GetColor()), Hex(expected));
    // The slider shows the hue of the resulting colour, one step off here.
    uint8_t h = 0, sat = 0, v = 0;
    // Going to RGB and back rounds, so the slider's hue is computed the same way here. The field
    // keeps the 200 it was dragged to and does not take over the rounded hue.
    NuRGBToHSV(expected, h, sat, v);
    EXPECT_EQ(editor->GetSliderValue(4), h);
    EXPECT_EQ(editor->GetField()->GetHue(), 200);
}

TEST_F(ColorEditorTest, TheModeBoxesChooseTheBarComponent) {
    NuColorEditorField* field = editor->GetField();
    // The toggle takes effect through a queued event, which also switches off the box that was on.
    editor->GetModeBox(2)->Toggle();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(field->GetMode(), 2);
    EXPECT_EQ(editor->GetModeBox(0)->GetState(), 0);
    // Mode 2: the square's x is hue, its y saturation.
    field->GetFlags().leftButtonDown = true;
    host->LayoutWindow();
    const NuPoint at = field->GetWindowOffset();
    NuSystemEvent event{};
    event.kind = NuSystemEvent::LeftDown;
    event.x = at.x + 30;
    // Read from the bottom up like the value in mode 0: 255 - 55 = 200.
    event.y = at.y + 55;
    field->ProcessEvent(event);
    EXPECT_EQ(field->GetHue(), 30);
    EXPECT_EQ(field->GetSaturation(), 200);
}

TEST_F(ColorEditorTest, PresetsHoldTheColourText) {
    SetText("11223344");
    NuXMLItem element(S("preset"));
    ASSERT_TRUE(NuPresetOperations<NuColorEditor>::Save(*editor, element, 0, nullptr, false));
    EXPECT_EQ(Std(element.GetAttribute(S("value"), NuString())), "11223344");
    // The saved element holds the colour without a name.
    EXPECT_FALSE(element.HasAttribute(S("name")));
    SetText("000000");
    EXPECT_TRUE(editor->GetPresetManager().LoadPresetItem(element, editor));
    EXPECT_EQ(Hex(editor->GetColor()), "11223344");
    // A preset without a value still loads with success and gives opaque black, the same as an
    // empty hex text.
    NuXMLItem empty(S("preset"));
    EXPECT_TRUE(editor->GetPresetManager().LoadPresetItem(empty, editor));
    EXPECT_EQ(Hex(editor->GetColor()), "000000FF");
    EXPECT_EQ(Std(editor->GetPresetManager().GetCategory()), "nucolor");
}

TEST_F(ColorEditorTest, StateRestoresColourAndModeOnlyWithSubControlState) {
    SetText("102030");
    NuXMLItem saved(S("state"));
    editor->SaveState(saved);
    EXPECT_EQ(Std(saved.GetAttribute(S("color"), NuString())), "102030FF");
    NuXMLItem state(S("state"));
    state.SetAttribute(S("color"), S("A0B0C0"));
    // Box 1 is switched on and the field then put back to mode 0 behind its back, so the two
    // disagree. The mode found after a load thus tells whether it was taken from the boxes.
    editor->GetModeBox(1)->Toggle();
    NuGetEventProcessor().ExecuteEvents();
    editor->GetField()->SetMode(0);
    editor->GetFlags().saveSubControlState = false;
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColor()), "102030FF");
    EXPECT_EQ(editor->GetField()->GetMode(), 0);
    editor->GetFlags().saveSubControlState = true;
    editor->LoadState(state);
    EXPECT_EQ(Hex(editor->GetColor()), "A0B0C0FF");
    // The state element holds no mode, so the 1 comes from the box that is on.
    EXPECT_EQ(editor->GetField()->GetMode(), 1);
}

// --- The select button.

struct Live {
    // Carries the button into the callback and the colour seen there back out to the test.
    NuColorSelectButton* button = nullptr;
    std::string seen;
};

// Runs while the dialog is open. The dialog has to start with the button's colour; after the edit
// and its events the button is read at once, before any result closes the window.
void EditInWindow(NuWindow& window, void* context) {
    auto* live = static_cast<Live*>(context);
    auto* editor = dynamic_cast<NuColorEditor*>(window.GetClientControl());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Hex(editor->GetColor()), "102030FF");
    editor->GetHexEdit()->SetText(S("A0B0C0"));
    editor->OnHexChange();
    NuGetEventProcessor().ExecuteEvents();
    live->seen = Hex(live->button->GetColor());
}

TEST_F(ColorEditorTest, SelectButtonFollowsLiveAndKeepsTheOldColourAfterCancel) {
    // Result 1 keeps the new colour, result 2 brings the old one back.
    for (int32_t result : {2, 1}) {
        NuColor shown = Rgba(0x102030FF);
        auto* button = new NuColorSelectButton(host.get(), S("pick"), NuColorBinding::Bind(&shown));
        Live live{button, ""};
        {
            NuModalScript script;
            // Set up before the click, since OnClick stays in the modal loop until the script ends
            // the window with the result.
            script.Call(S("pickEditor"), &EditInWindow, &live).End(S("pickEditor"), result);
            button->OnClick(0, 0);
            EXPECT_TRUE(script.IsDone());
            ASSERT_EQ(script.GetLoopWindows().size(), 1u);
            EXPECT_EQ(Std(script.GetLoopWindows()[0]), "Select a color");
        }
        // Holds for both results: the button has followed the edit even when it is cancelled
        // afterwards.
        EXPECT_EQ(live.seen, "A0B0C0FF") << result;
        EXPECT_EQ(Hex(shown), result == 1 ? "A0B0C0FF" : "102030FF") << result;
        // The button is bound to shown, which goes out of scope with this pass, so it is deleted
        // first.
        delete button;
    }
}

TEST_F(ColorEditorTest, ColourButtonsReadXmlAndState) {
    NuColorButton button(host.get(), S("swatch"), NuColorBinding::Own());
    NuXMLItem xml(S("colorbutton"));
    xml.SetAttribute(S("color"), S("00FF00"));
    button.LoadFromXml(xml);
    EXPECT_EQ(Hex(button.GetColor()), "00FF00FF");
    NuXMLItem state(S("state"));
    // A state without the attribute leaves the colour as it is, unlike a preset without a value.
    button.LoadState(state);
    EXPECT_EQ(Hex(button.GetColor()), "00FF00FF");
    state.SetAttribute(S("color"), S("11223344"));
    button.LoadState(state);
    EXPECT_EQ(Hex(button.GetColor()), "11223344");
    NuXMLItem saved(S("state"));
    button.SaveState(saved);
    EXPECT_EQ(Std(saved.GetAttribute(S("color"), NuString())), "11223344");
    NuColor outside = Rgba(0x0000FFFF);
    button.SetColor(NuColorBinding::Bind(&outside));
    EXPECT_TRUE(button.IsBound());
    // While the button is bound, a plain value is written through to the outside colour and the
    // binding stays.
    button.SetColor(NuColorBinding::Value(Rgba(0xFF0000FF)));
    EXPECT_EQ(Hex(outside), "FF0000FF");
    button.SetColor(NuColorBinding::Own());
    EXPECT_FALSE(button.IsBound());
    // The button's own colour was kept aside during the binding: it is the one from the loaded
    // state, not the red that went to outside.
    EXPECT_EQ(Hex(button.GetColor()), "11223344");
}

}  // namespace
}  // namespace presets_test
