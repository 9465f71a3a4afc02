#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "plugin/vst2/vst_key_translation.h"
#include "ui/window/window.h"

namespace {

using Events = std::vector<std::pair<int32_t, int32_t>>;

Events Translate(int32_t character, int32_t virtualKey, int32_t modifiers, bool pressed, bool taken,
                 bool* handled) {
    Events events;
    *handled = NuTranslateVSTKey(character, virtualKey, modifiers, pressed, [&](int32_t kind, int32_t value) {
        events.emplace_back(kind, value);
        return taken;
    });
    return events;
}

constexpr int32_t kDown = NuSystemEvent::kKeyDown;
constexpr int32_t kUp = NuSystemEvent::kKeyUp;
constexpr int32_t kChar = NuSystemEvent::kCharacter;
constexpr int32_t kShift = NuSystemEvent::kShift;

}  // namespace

TEST(VstKeyTranslation, VirtualKeysMapToWindowsCodes) {
    const std::pair<int32_t, int32_t> table[] = {
        {1, 8},   {2, 9},   {4, 13},  {6, 27},  {7, 32},  {8, 34},  {9, 35},  {10, 36}, {11, 37}, {12, 38},
        {13, 39}, {14, 40}, {15, 33}, {16, 34}, {18, 42}, {19, 13}, {21, 45}, {22, 46}, {23, 47},
        {0, 0},   {3, 0},   {5, 0},   {17, 0},  {20, 0},  {24, 0},  {40, 0},  {255, 0}, {-1, 0},
    };
    for (const auto& entry : table)
        EXPECT_EQ(NuTranslateVSTVirtualKey(entry.first), entry.second) << "VST key " << entry.first;
}

TEST(VstKeyTranslation, HostKeysBecomeCharacterAndKeyEvents) {
    struct Case {
        const char* name;
        int32_t character, virtualKey, modifiers;
        bool pressed;
        Events expected;
    };
    const Case cases[] = {
        {"left arrow", 0, 11, 0, true, {{kDown, 37}}},
        {"left arrow released", 0, 11, 0, false, {{kUp, 37}}},
        {"shift a", 'a', 0, kShift, true, {{kChar, 'A'}, {kDown, 65}}},
        {"a released", 'a', 0, 0, false, {{kUp, 65}}},
        {"a", 'a', 0, 0, true, {{kChar, 'a'}, {kDown, 65}}},
        {"upper-case B", 'B', 0, 0, true, {{kChar, 'B'}, {kDown, 66}}},
        {"digit", '5', 0, 0, true, {{kChar, '5'}, {kDown, '5'}}},
        {"shift 1", '1', 0, kShift, true, {{kChar, '!'}}},
        {"shift 0", '0', 0, kShift, true, {{kChar, ')'}}},
        {"shift 9", '9', 0, kShift, true, {{kChar, '('}}},
        {"space key", 0, 7, 0, true, {{kChar, ' '}}},
        {"space key released", 0, 7, 0, false, {}},
        {"punctuation", ';', 0, 0, true, {{kChar, ';'}}},
        {"unknown virtual key", 0, 3, 0, true, {}},
        {"return", 0, 4, 0, true, {{kDown, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool handled = false;
        EXPECT_EQ(Translate(c.character, c.virtualKey, c.modifiers, c.pressed, true, &handled), c.expected);
        EXPECT_EQ(handled, !c.expected.empty());
        Translate(c.character, c.virtualKey, c.modifiers, c.pressed, false, &handled);
        EXPECT_FALSE(handled);
    }
}
