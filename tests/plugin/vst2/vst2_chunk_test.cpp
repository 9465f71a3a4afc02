#include <zlib.h>

#include <string>
#include <vector>

#include "tests/plugin/vst2/vst2_stand_in.h"

using namespace Vst2;

namespace {

// Returns a copy, so the bytes can still be compared after a later save. The raw address goes to
// pointer even when the save yields nothing, and a size of zero or less or a null address gives an
// empty vector.
std::vector<unsigned char> GetChunk(AEffect* effect, void** pointer = nullptr) {
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    if (pointer != nullptr)
        *pointer = data;
    if (size <= 0 || data == nullptr)
        return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// The byte count travels in the dispatcher's value argument, and index picks the bank (0) or
// program (1) form.
intptr_t SetChunk(AEffect* effect, const void* data, intptr_t size, int32_t index = 0) {
    return effect->dispatcher(effect, effSetChunk, index, size, const_cast<void*>(data), 0.0f);
}

std::string Inflate(const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> text(1 << 20);
    // uncompress reads size as the buffer's capacity and overwrites it with the real length. Text
    // over 1 MiB does not fit, so it gives an empty string, just as a corrupt stream does.
    uLongf size = static_cast<uLongf>(text.size());
    if (uncompress(text.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
        return std::string();
    return std::string(reinterpret_cast<const char*>(text.data()), size);
}

}  // namespace

class Vst2ChunkTest : public NuVst2AdapterTest {};

TEST_F(Vst2ChunkTest, StateRoundTripsThroughACompressedSettingsDocument) {
    auto* source = new NuVst2StandIn();
    source->Product().gain = 0.25f;
    source->values[0] = 0.75;
    AEffect* effect = Make(source)->getAeffect();
    const std::vector<unsigned char> chunk = GetChunk(effect);
    ASSERT_GE(chunk.size(), 2u);
    // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KiB window.
    EXPECT_EQ(chunk[0], 0x78);
    const std::string xml = Inflate(chunk);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    EXPECT_EQ(xml.substr(0, declaration.size()), declaration);
    EXPECT_NE(xml.find("<settings"), std::string::npos) << xml;

    for (int32_t index : {0, 1}) {   // bank and program chunks are the same
        SCOPED_TRACE(index);
        // A fresh target for each index keeps the first load from hiding a failure in the second.
        auto* target = new NuVst2StandIn();
        AEffect* restored = Make(target)->getAeffect();
        EXPECT_EQ(SetChunk(restored, chunk.data(), static_cast<intptr_t>(chunk.size()), index), 1);
        EXPECT_FLOAT_EQ(target->Product().gain, 0.25f);
        EXPECT_DOUBLE_EQ(target->values[0], 0.75);
        // Saving again must give identical bytes, so a chunk may not carry anything that differs
        // between instances or saves.
        EXPECT_EQ(GetChunk(restored), chunk);
    }

    // Plain XML is read as well.
    const std::string plain = declaration + "<settings gain=\"0.5\" first=\"0.125\"/>";
    auto* target = new NuVst2StandIn();
    AEffect* restored = Make(target)->getAeffect();
    EXPECT_EQ(SetChunk(restored, plain.data(), static_cast<intptr_t>(plain.size())), 1);
    EXPECT_FLOAT_EQ(target->Product().gain, 0.5f);
    EXPECT_DOUBLE_EQ(target->values[0], 0.125);
}

TEST_F(Vst2ChunkTest, TheLatestChunkStaysWithTheAdapter) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    void* first = nullptr;
    void* second = nullptr;
    const std::vector<unsigned char> a = GetChunk(effect, &first);
    const std::vector<unsigned char> b = GetChunk(effect, &second);
    EXPECT_EQ(a, b);
    ASSERT_NE(adapter->GetChunkBlock(), nullptr);
    EXPECT_EQ(adapter->GetChunkBlock()->GetData(), second);
    // After two saves the count is still 1, so repeated saves must not pile up references on the
    // current block.
    EXPECT_EQ(adapter->GetChunkBlock()->GetReferenceCount(), 1u);

    // A failed save answers 0 and keeps the block the host holds.
    plugin->fault = NuVst2StandIn::Fault::kFramework;
    void* failed = nullptr;
    // Calls the dispatcher directly because GetChunk would turn any result of zero or less into an
    // empty vector, hiding the exact 0.
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, &failed, 0.0f), 0);
    plugin->fault = NuVst2StandIn::Fault::kNone;
    EXPECT_EQ(adapter->GetChunkBlock()->GetData(), second);
    // Reads through the old address to show that the block's contents, not just its pointer,
    // survived the failed save.
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(second),
                                         static_cast<unsigned char*>(second) + b.size()),
              b);
}

TEST_F(Vst2ChunkTest, RefusedStatesChangeNothing) {
    auto* source = new NuVst2StandIn();
    source->Product().gain = 0.25f;
    const std::vector<unsigned char> good = GetChunk(Make(source)->getAeffect());
    // Half of an empty chunk is also empty, which would turn the truncated case into a repeat of
    // the empty one.
    ASSERT_FALSE(good.empty());
    const std::vector<unsigned char> truncated(good.begin(),
                                               good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const unsigned char noise[10] = {0x13, 0x77, 0xA0, 0x01, 0xFE, 0x42, 0x00, 0x99, 0x5C, 0x3D};
    const std::string other = "<?xml version=\"1.0\" encoding=\"utf-8\"?><other gain=\"0.5\"/>";
    // The gain is readable before the tag breaks off, so a loader that applied attributes while
    // parsing would be caught.
    const std::string damaged = "<settings gain=\"0.5\"";
    struct Case {
        const char* name;
        const void* data;
        intptr_t size;
    };
    // The size cases reuse valid data, so only the size can cause the refusal. The two huge sizes
    // far exceed the real buffer, so they must be refused without reading that far; 1 << 40 would
    // also become 0 if cut to 32 bits.
    const Case cases[] = {
        {"random bytes", noise, sizeof(noise)},
        {"truncated zlib", truncated.data(), static_cast<intptr_t>(truncated.size())},
        {"another root", other.data(), static_cast<intptr_t>(other.size())},
        {"damaged XML", damaged.data(), static_cast<intptr_t>(damaged.size())},
        {"empty", good.data(), 0},
        {"negative size", good.data(), -1},
        {"null data", nullptr, 100},
        {"claims gigabytes", good.data(), 0x7FFFFFF0},
        {"beyond 32 bits", good.data(), static_cast<intptr_t>(1) << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new NuVst2StandIn();
        // 2.0 differs from the 0.25 and 0.5 in the source states, so even a partial load shows.
        target->Product().gain = 2.0f;
        AEffect* effect = Make(target)->getAeffect();
        // Counted after Make, so any stores during set-up are not blamed on the load.
        const int32_t stores = target->storeCount;
        EXPECT_EQ(SetChunk(effect, c.data, c.size), 0);
        EXPECT_EQ(target->storeCount, stores);
        EXPECT_FLOAT_EQ(target->Product().gain, 2.0f);
    }
}
