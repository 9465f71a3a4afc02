// Hosts keep the editions' identifiers in their projects: these values are
// frozen. Each edition's own unit is compiled here in a namespace of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "plugin/edition.h"
#include "plugin/vst3/vst3_interface.h"

namespace EditionLinearPhase {
#include "editions/tonalign_linear_phase.cpp"
}
namespace EditionTonalign {
#include "editions/tonalign.cpp"
}
namespace EditionLinearPhaseMini {
#include "editions/tonalign_linear_phase_mini.cpp"
}
namespace EditionMini {
#include "editions/tonalign_mini.cpp"
}

namespace {

// One row per edition: the live record and the values it must keep. The expected values are
// written out by hand and not computed, so a change in an edition or in the conversion functions
// shows up.
struct Frozen {
    const NuEdition& edition;
    const char* productName;
    // Exactly four characters, because the test picks them one by one by index.
    const char* vst2Identifier;
    // The class identifier as a Windows host reads it, then as a POSIX one.
    uint8_t windowsBytes[16];
    // The same sixteen bytes as the Windows form. Only the order within the first eight differs;
    // the last eight are equal in both.
    uint8_t posixBytes[16];
};

TEST(EditionIdentifiersTest, EveryEditionKeepsItsIdentifiers) {
    const Frozen frozen[] = {
        {EditionLinearPhase::NuGetEdition(), "TonalignLinearPhase", "TaLP",
         {0xD6, 0x7D, 0x7C, 0xF5, 0xB4, 0x78, 0x43, 0x7E, 0xCB, 0xE3, 0x01, 0x9F, 0x4A, 0xDA, 0x09, 0x8F},
         {0xF5, 0x7C, 0x7D, 0xD6, 0x78, 0xB4, 0x7E, 0x43, 0xCB, 0xE3, 0x01, 0x9F, 0x4A, 0xDA, 0x09, 0x8F}},
        {EditionTonalign::NuGetEdition(), "Tonalign", "TaEQ",
         {0xD7, 0x18, 0x65, 0x33, 0x55, 0xBE, 0xD1, 0x48, 0x8D, 0x1B, 0xC5, 0x21, 0x11, 0x1C, 0x86, 0x9C},
         {0x33, 0x65, 0x18, 0xD7, 0xBE, 0x55, 0x48, 0xD1, 0x8D, 0x1B, 0xC5, 0x21, 0x11, 0x1C, 0x86, 0x9C}},
        {EditionLinearPhaseMini::NuGetEdition(), "TonalignLinearPhaseMini", "TaLM",
         {0xB0, 0xF7, 0x5F, 0x24, 0xC3, 0x66, 0x26, 0xAD, 0xC9, 0xB9, 0xD8, 0x8D, 0x97, 0x64, 0x6F, 0x30},
         {0x24, 0x5F, 0xF7, 0xB0, 0x66, 0xC3, 0xAD, 0x26, 0xC9, 0xB9, 0xD8, 0x8D, 0x97, 0x64, 0x6F, 0x30}},
        {EditionMini::NuGetEdition(), "TonalignMini", "TaMi",
         {0x59, 0x48, 0xD2, 0xE9, 0x51, 0x78, 0x29, 0x65, 0x93, 0x54, 0x49, 0x6D, 0x23, 0x7F, 0x1C, 0x76},
         {0xE9, 0xD2, 0x48, 0x59, 0x78, 0x51, 0x65, 0x29, 0x93, 0x54, 0x49, 0x6D, 0x23, 0x7F, 0x1C, 0x76}},
    };
    std::set<int32_t> vst2;
    std::set<std::string> vst3;
    for (const Frozen& f : frozen) {
        SCOPED_TRACE(f.productName);
        const NuEdition& e = f.edition;
        EXPECT_STREQ(e.productName, f.productName);
        const char* id = f.vst2Identifier;
        // The four characters are packed into one integer by the same function for each row, so
        // the table can stay readable text.
        EXPECT_EQ(e.vst2UniqueID, Vst2::FourCharacters(id[0], id[1], id[2], id[3]));
        // Both forms are built from the same four words of the edition, so one wrong word breaks
        // both comparisons, while a wrong byte order breaks only one.
        const Vst3::Uid windows = Vst3::MakeWindowsUid(e.vst3ClassID[0], e.vst3ClassID[1], e.vst3ClassID[2],
                                                       e.vst3ClassID[3]);
        const Vst3::Uid posix = Vst3::MakePosixUid(e.vst3ClassID[0], e.vst3ClassID[1], e.vst3ClassID[2],
                                                   e.vst3ClassID[3]);
        EXPECT_EQ(std::memcmp(windows.bytes, f.windowsBytes, 16), 0);
        EXPECT_EQ(std::memcmp(posix.bytes, f.posixBytes, 16), 0);
        vst2.insert(e.vst2UniqueID);
        // The length is given because an identifier may contain a zero byte, which would otherwise
        // end the string early.
        vst3.insert(std::string(reinterpret_cast<const char*>(posix.bytes), 16));
    }
    // No two editions share an identifier.
    EXPECT_EQ(vst2.size(), 4u);
    // A set drops duplicates, so two editions with the same identifier would leave fewer than four
    // entries.
    EXPECT_EQ(vst3.size(), 4u);
}

// Band count and phase together tell the editions apart: 10 or 6 bands, each with and without
// linear phase, give four different pairs.
TEST(EditionIdentifiersTest, EditionsDifferInBandsAndPhase) {
    EXPECT_EQ(EditionLinearPhase::NuGetEdition().bandCount, 10);
    EXPECT_TRUE(EditionLinearPhase::NuGetEdition().linearPhase);
    EXPECT_EQ(EditionTonalign::NuGetEdition().bandCount, 10);
    EXPECT_FALSE(EditionTonalign::NuGetEdition().linearPhase);
    EXPECT_EQ(EditionLinearPhaseMini::NuGetEdition().bandCount, 6);
    EXPECT_TRUE(EditionLinearPhaseMini::NuGetEdition().linearPhase);
    EXPECT_EQ(EditionMini::NuGetEdition().bandCount, 6);
    EXPECT_FALSE(EditionMini::NuGetEdition().linearPhase);
}

}  // namespace
