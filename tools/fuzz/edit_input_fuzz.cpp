// Typing into edits: key and character sequences, clipboard texts and the
// context commands into single- and multi-line edits with every character
// filter and small maximal lengths. The text never grows past the maximal
// length, holds only what the filter admits (and line breaks only when
// multi-line), and caret and selection stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/char_filter.h"
#include "core/exception.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/controls/edit.h"
#include "ui/input/system_event.h"
#include "ui/window/window.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("edit-input") {}
};

// The order matters: the first input byte picks a filter by its index, so moving an entry changes
// what existing inputs exercise.
const NuCharFilter::Interface* const kFilters[] = {
    &NuCharFilter::AllFilter::Shared,         &NuCharFilter::LettersFilter::Shared,
    &NuCharFilter::IntegerFilter::Shared,     &NuCharFilter::AlphaStrictFilter::Shared,
    &NuCharFilter::FloatFilter::Shared,       &NuCharFilter::AlphaFilter::Shared,
    &NuCharFilter::IntegerHexaFilter::Shared,
};
constexpr int32_t kFilterCount = static_cast<int32_t>(sizeof kFilters / sizeof kFilters[0]);

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "edit_input_fuzz: %s\n", what);
    std::abort();
}

void Check(NuEdit& edit, const NuString& before, bool changedByFilterRules) {
    const NuString text = edit.GetText();
    const int32_t length = text.GetLength();
    // Being over the limit is a fault only when the last step also made the text longer, so a step
    // that keeps or shortens a text already over it passes.
    if (length > edit.GetMaxLength() && length > before.GetLength())
        Fault("the text grew past the maximal length");
    const int32_t cursor = edit.GetCursorPosition();
    if (cursor < 0 || cursor > length)
        Fault("the caret left the text");
    int32_t first = -1, last = -1;
    // A negative first skips the check below. In a text of length 5, an empty selection at the end
    // is first 5 and last 4, which passes; last 5 would not.
    edit.GetSelection(first, last);
    // last is inclusive: an empty selection ends one before it starts.
    if (first >= 0 && (first > length || last >= length || last < first - 1))
        Fault("the selection left the text");
    if (!changedByFilterRules)
        return;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        // Line breaks are judged by the multi-line option alone and skip the filter, which may
        // refuse them even where they are allowed.
        if (c == u'\n' || c == u'\r') {
            if (!edit.GetOptions().multiLine)
                Fault("a line break in a single-line edit");
            continue;
        }
        if (!edit.GetCharFilter().Accept(c)) {
            // Prints the unit and its index first, because Fault takes only a fixed text and does
            // not return.
            std::fprintf(stderr, "edit_input_fuzz: unit %04x at %d\n", static_cast<unsigned>(c), static_cast<int>(i));
            Fault("a character the filter refuses");
        }
    }
}

}  // namespace

// The first two bytes set up the edit, the rest are steps of three bytes each. In byte 0, bits 0
// to 2 choose the filter, bit 3 multi-line and bit 4 wrapping; byte 1 gives a maximal length of 0
// to 16. So 0x0A 0x14 means filter 2, multi-line, no wrapping and a length of 20 % 17 = 3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    if (size < 2)
        return 0;
    NuWindow window(nullptr, NuString("FuzzEdit"));
    NuWindow::Create(window, nullptr, NuString("FuzzEdit"), 0, 10, 10, 300, 200);
    window.GetFlags().autoSaveState = false;
    auto* edit = new NuEdit(&window, NuString("edit"), NuString(), false);
    edit->SetSize(200, 80);
    const bool multiLine = (data[0] & 0x08) != 0;
    edit->SetMultiLine(multiLine);
    // Three bits reach 7 but there are seven filters, so the value 7 wraps round to filter 0.
    edit->SetCharFilter(*kFilters[(data[0] & 0x07) % kFilterCount]);
    edit->SetMaxLength(data[1] % 17);
    edit->SetWrapLines((data[0] & 0x10) != 0);
    size_t at = 2;
    // One or two bytes left at the end make no full step and are ignored.
    while (at + 3 <= size) {
        const uint8_t op = data[at];
        const uint8_t a = data[at + 1];
        const uint8_t b = data[at + 2];
        at += 3;
        // Taken anew for every step, so that Check measures growth against this step alone.
        const NuString before = edit->GetText();
        try {
            switch (op % 6) {
            case 0: {
                NuSystemEvent event;
                event.kind = NuSystemEvent::KeyDown;
                event.key = a;
                event.modifiers = static_cast<uint8_t>(b & 0x70);
                edit->ProcessEvent(event);
                break;
            }
            case 1: {
                NuSystemEvent event;
                event.kind = NuSystemEvent::Character;
                // The low byte comes first: 0x41 0x00 is u'A'. Any 16-bit unit can arise, lone
                // surrogates included.
                event.character = static_cast<char16_t>(a | (b << 8));
                edit->ProcessEvent(event);
                break;
            }
            case 2: {
                // A clipboard text of up to 15 units from the bytes after.
                NuString pasted;
                const size_t count = a % 16;
                // The text uses up input bytes, so the next step starts after it. With a = 0x23
                // the count is 35 % 16 = 3 units, or six bytes; the loop ends early when fewer
                // than two bytes remain.
                for (size_t i = 0; i < count && at + 1 < size; ++i, at += 2)
                    pasted += NuString(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
                edit->PasteText(pasted);
                break;
            }
            case 3:
                // The remainder keeps the number within the edit's commands.
                edit->RunCommand(a % NuEdit::kCommandCount);
                break;
            case 4: {
                const int32_t length = edit->GetText().GetLength();
                // Dividing by length + 1 lets a position reach the end of the text and avoids a
                // division by zero when it is empty. The second position may lie before the first.
                edit->SetSelection(a % (length + 1), b % (length + 1));
                break;
            }
            default:
                // The signed cast gives -128 to 127, so 0xFF asks for -1. Positions outside the
                // text are meant to be tried, and Check then requires the caret to lie inside it.
                edit->SetCursorPosition(static_cast<int8_t>(a));
                break;
            }
        } catch (const NuException&) {
            // Clipboard failures are reported, not thrown past the edit.
        }
        // Runs after each step, also after one that threw, since the edit must keep its rules then
        // too.
        Check(*edit, before, true);
    }
    return 0;
}
