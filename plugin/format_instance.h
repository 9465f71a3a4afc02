#pragma once

#include <cstdint>

class NuModule;

// The host formats whose adapters are counted apart.
enum class NuPluginFormat : int32_t { kVST2 = 0, kVST3 = 1 };

// One live adapter of a host format. The two formats keep their own counts;
// each live adapter also holds the library's module, so the module goes only
// when no adapter of either format (and no loader) is left.
//
// An adapter keeps one of these as a member and calls Release in its
// destructor right after deleting its plug-in, so that the module goes
// before the adapter's other members.
class NuFormatInstance {
public:
    // Counts the adapter and makes sure the module exists. When the module
    // cannot be made nothing is counted (IsCounted is false).
    explicit NuFormatInstance(NuPluginFormat format);
    // Release, if it has not run.
    ~NuFormatInstance();
    NuFormatInstance(const NuFormatInstance&) = delete;
    NuFormatInstance& operator=(const NuFormatInstance&) = delete;

    // Lowers the format's count; the last holder of the module destroys it.
    // Later calls do nothing.
    void Release() noexcept;
    bool IsCounted() const noexcept { return counted_; }
    NuPluginFormat GetFormat() const noexcept { return format_; }

    // Live adapters of a format.
    static int32_t GetCount(NuPluginFormat format) noexcept;

private:
    NuPluginFormat format_;
    bool counted_ = false;
};
