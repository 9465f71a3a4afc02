#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "plugin/host_state.h"
#include "tests/plugin/host/test_library/stand_in_plugin.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Failure = NuStandInPlugin::Failure;

Bytes ToBytes(const NuMemoryBlockRef& block) {
    return Bytes(block->GetData(), block->GetData() + block->GetSize());
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Calls zlib directly and not the framework's stream, so the saved format is checked
// independently. The buffer holds 8 MiB and is then cut to the real length; a longer document
// would fail the Z_OK check.
std::string Inflate(const Bytes& data) {
    std::string out(8u << 20, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, data.data(), static_cast<uLong>(data.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// compressBound gives the worst-case size, so compress2 has room enough. It writes the bytes
// really used back to size, and the buffer is trimmed to that.
Bytes Deflate(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

// A plug-in whose every value differs from its default.
void Change(NuStandInPlugin& plugin) {
    // 0.125 is exact in binary, so the saved document can be searched for the literal text
    // Gain="0.125".
    plugin.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    plugin.SetValueDirect(NuStandInPlugin::kSteps, 0.7);
    plugin.SetValueDirect(NuStandInPlugin::kMode, 1.0);
    plugin.SetValueDirect(NuStandInPlugin::kSwitch, 0.0);
}

std::vector<double> Values(const NuStandInPlugin& plugin) {
    std::vector<double> values;
    for (int32_t i = 0; i < NuStandInPlugin::kParameterCount; ++i)
        values.push_back(plugin.GetValue(i));
    return values;
}

// Restores the inflate ceiling a test lowered.
class InflateLimitGuard {
public:
    // The old limit is read in the initialiser, before the body replaces it. The destructor puts
    // it back even when an assertion leaves the test early.
    explicit InflateLimitGuard(int64_t limit) : previous_(NuZLibStream::GetInflateLimit()) {
        NuZLibStream::SetInflateLimit(limit);
    }
    ~InflateLimitGuard() { NuZLibStream::SetInflateLimit(previous_); }

private:
    int64_t previous_;
};

TEST(HostStateTest, SavedStateIsOneZlibStreamOfAUtf8SettingsDocument) {
    NuStandInPlugin plugin;
    Change(plugin);
    const Bytes bytes = ToBytes(NuHostState::Save(plugin));
    ASSERT_GE(bytes.size(), 2u);
    // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KiB window.
    EXPECT_EQ(bytes[0], 0x78);
    const std::string text = Inflate(bytes);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    ASSERT_EQ(text.compare(0, declaration.size(), declaration), 0) << text;
    EXPECT_NE(text.find("<settings"), std::string::npos) << text;
    EXPECT_NE(text.find("Gain=\"0.125\""), std::string::npos) << text;
}

TEST(HostStateTest, StateRestoresEveryValueOnAFreshInstance) {
    NuStandInPlugin source;
    Change(source);
    const Bytes first = ToBytes(NuHostState::Save(source));
    // A second save of the same state gives the same bytes.
    EXPECT_EQ(ToBytes(NuHostState::Save(source)), first);

    NuStandInPlugin target;
    NuHostState::Load(target, first.data(), static_cast<int64_t>(first.size()));
    EXPECT_EQ(Values(target), Values(source));
    // One load only: the snapshot is loaded back just when the load itself fails, as the undo test
    // below shows with a count of 2.
    EXPECT_EQ(target.GetLoadCount(), 1);

    // The plain document restores as well.
    NuStandInPlugin plain;
    const Bytes text = ToBytes(Inflate(first));
    NuHostState::Load(plain, text.data(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(Values(plain), Values(source));
}

TEST(HostStateTest, RootNameIsComparedWithoutCase) {
    NuStandInPlugin plugin;
    const Bytes bytes = ToBytes(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><SETTINGS Gain=\"0.25\"/>"));
    NuHostState::Load(plugin, bytes.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(plugin.GetValue(NuStandInPlugin::kGain), 0.25);
    // Values the document lacks go back to their defaults.
    EXPECT_EQ(plugin.GetValue(NuStandInPlugin::kSwitch), NuStandInPlugin::GetDefault(NuStandInPlugin::kSwitch));
}

// One input that Load has to refuse. nullData and size let a case pass a pointer or a length that
// disagrees with its bytes, such as null with a size of 100.
struct RefusedCase {
    const char* name;
    Bytes bytes;
    bool nullData;
    // The marker is -2 because -1 is itself a case, the negative size.
    int64_t size;  // -2: the bytes' own size
};

std::vector<RefusedCase> RefusedCases() {
    NuStandInPlugin source;
    Change(source);
    // The truncated and damaged cases start from a real save, so they are refused for the damage
    // and not for being foreign data.
    const Bytes good = ToBytes(NuHostState::Save(source));
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes corrupt = good;
    // The first flip lands in the middle of the stream, the second in its last byte, which belongs
    // to the Adler-32 checksum that ends a zlib stream.
    corrupt[corrupt.size() / 2] ^= 0x5A;
    corrupt[corrupt.size() - 1] ^= 0xFF;
    const std::string otherRoot = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preset Gain=\"0.9\"/>";
    return {
        {"ten random bytes", {0x13, 0x9A, 0x00, 0xFF, 0x42, 0x77, 0x08, 0xC1, 0x5E, 0x2D}, false, -2},
        {"truncated zlib stream", truncated, false, -2},
        {"damaged zlib stream", corrupt, false, -2},
        {"plain XML with another root", ToBytes(otherRoot), false, -2},
        {"compressed XML with another root", Deflate(otherRoot), false, -2},
        {"settings as a child, not the root", ToBytes("<state><settings Gain=\"0.9\"/></state>"), false, -2},
        {"empty chunk", {}, false, 0},
        {"null pointer with a size", {}, true, 100},
        {"negative size", good, false, -1},
        {"size claiming gigabytes", good, false, int64_t(3) << 30},
        {"only an XML declaration", ToBytes("<?xml version=\"1.0\"?>"), false, -2},
    };
}

TEST(HostStateTest, RefusedBytesThrowAndLeaveThePluginUntouched) {
    for (const RefusedCase& c : RefusedCases()) {
        SCOPED_TRACE(c.name);
        // A fresh plug-in for each case starts the store and load counts at zero. Changing it
        // first means that a stray reset to the defaults would show as well.
        NuStandInPlugin plugin;
        Change(plugin);
        const std::vector<double> before = Values(plugin);
        // The case of 3 << 30 claims 3 GiB over a short buffer, so Load has to turn the size down
        // before it reads that far.
        const int64_t size = c.size == -2 ? static_cast<int64_t>(c.bytes.size()) : c.size;
        // data() of an empty vector may be null, so the empty chunk passes the address of a
        // literal and stays distinct from the null-pointer case.
        const void* data = c.nullData ? nullptr : (c.bytes.empty() ? static_cast<const void*>("") : c.bytes.data());
        EXPECT_THROW(NuHostState::Load(plugin, data, size), NuException);
        EXPECT_EQ(Values(plugin), before);
        // Store never ran: neither a snapshot nor a load.
        EXPECT_EQ(plugin.GetStoreCount(), 0);
        EXPECT_EQ(plugin.GetLoadCount(), 0);
    }
}

TEST(HostStateTest, DocumentsPastTheInflateCeilingAreRefused) {
    // A small state that inflates to 2 MiB, against a 1 MiB ceiling.
    std::string big = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings Gain=\"0.25\">";
    big.append(size_t(2) << 20, ' ');
    big += "</settings>";
    const Bytes bomb = Deflate(big);
    const Bytes plain = ToBytes(big);
    InflateLimitGuard limit(int64_t(1) << 20);
    // The packed form is smaller than the ceiling, so its own size cannot be the reason for
    // refusing it; the inflated length has to be counted. The plain form is over the ceiling as it
    // stands.
    ASSERT_LT(bomb.size(), size_t(1) << 20);

    NuStandInPlugin plugin;
    EXPECT_THROW(NuHostState::Load(plugin, bomb.data(), static_cast<int64_t>(bomb.size())), NuException);
    EXPECT_THROW(NuHostState::Load(plugin, plain.data(), static_cast<int64_t>(plain.size())), NuException);
    EXPECT_EQ(plugin.GetLoadCount(), 0);
    EXPECT_EQ(plugin.GetValue(NuStandInPlugin::kGain), NuStandInPlugin::GetDefault(NuStandInPlugin::kGain));
}

TEST(HostStateTest, AFailingLoadIsUndoneWithTheSnapshot) {
    NuStandInPlugin source;
    Change(source);
    const Bytes bytes = ToBytes(NuHostState::Save(source));

    for (Failure failure : {Failure::kNuException, Failure::kOther}) {
        NuStandInPlugin plugin;
        // The plug-in still has its defaults while the bytes hold changed values, so a value left
        // over from the failed load would differ from this record.
        const std::vector<double> before = Values(plugin);
        // The load applies every value and then throws; the restore succeeds.
        plugin.FailIn("StoreLoad", failure, 1);
        if (failure == Failure::kNuException)
            EXPECT_THROW(NuHostState::Load(plugin, bytes.data(), static_cast<int64_t>(bytes.size())), NuException);
        else
            EXPECT_THROW(NuHostState::Load(plugin, bytes.data(), static_cast<int64_t>(bytes.size())),
                         std::runtime_error);
        EXPECT_EQ(Values(plugin), before);
        EXPECT_EQ(plugin.GetLoadCount(), 2);  // the failed load and the restore
    }

    // Without a snapshot nothing is loaded.
    NuStandInPlugin plugin;
    const std::vector<double> before = Values(plugin);
    // The snapshot is taken through StoreSave, so a failure there ends Load before the plug-in is
    // touched.
    plugin.FailIn("StoreSave", Failure::kNuException, 1);
    EXPECT_THROW(NuHostState::Load(plugin, bytes.data(), static_cast<int64_t>(bytes.size())), NuException);
    EXPECT_EQ(Values(plugin), before);
    EXPECT_EQ(plugin.GetLoadCount(), 0);
}

TEST(HostStateTest, SaveFailuresReachTheCaller) {
    NuStandInPlugin plugin;
    plugin.FailIn("StoreSave", Failure::kNuException, 1);
    EXPECT_THROW(NuHostState::Save(plugin), NuException);
    // The failure was armed for one call, so this save goes through and shows that the failed one
    // left nothing behind to block it.
    EXPECT_NO_THROW(NuHostState::Save(plugin));
}

TEST(HostStateReaderTest, PiecesOfAnySizeRestoreTheWholeState) {
    NuStandInPlugin source;
    Change(source);
    const Bytes bytes = ToBytes(NuHostState::Save(source));
    // The sizes run from single bytes up to 1 MiB; a piece larger than the state hands it over in
    // one Append.
    for (int32_t piece : {1, 100, NuHostState::kReadPieceSize, 1 << 20}) {
        SCOPED_TRACE(piece);
        NuHostStateReader reader;
        for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(piece)) {
            // The last piece is whatever is left: 250 bytes in pieces of 100 go over as 100, 100
            // and 50.
            const size_t n = std::min(bytes.size() - at, static_cast<size_t>(piece));
            reader.Append(bytes.data() + at, static_cast<int32_t>(n));
        }
        // A null pointer with size 0 is accepted and adds nothing; the next test shows that null
        // with a size is refused.
        reader.Append(nullptr, 0);
        ASSERT_EQ(reader.GetSize(), static_cast<int64_t>(bytes.size()));
        NuStandInPlugin target;
        reader.Load(target);
        EXPECT_EQ(Values(target), Values(source));
    }
}

TEST(HostStateReaderTest, BadPiecesAndOverlongStreamsAreRefused) {
    InflateLimitGuard limit(4096);
    NuHostStateReader reader;
    const Bytes piece(1000, 0x20);
    EXPECT_THROW(reader.Append(piece.data(), -1), NuException);
    EXPECT_THROW(reader.Append(nullptr, 10), NuException);
    // Four pieces make 4000 bytes, within the ceiling of 4096; a fifth would make 5000.
    for (int i = 0; i < 4; ++i)
        reader.Append(piece.data(), 1000);
    // The fifth piece would pass the ceiling; what was collected stays.
    EXPECT_THROW(reader.Append(piece.data(), 1000), NuException);
    // The refused piece is not added in part: the size is 4000, not 4096.
    EXPECT_EQ(reader.GetSize(), 4000);
    // An empty reader refuses to load.
    NuHostStateReader empty;
    NuStandInPlugin plugin;
    EXPECT_THROW(empty.Load(plugin), NuException);
    EXPECT_EQ(plugin.GetLoadCount(), 0);
}

}  // namespace
