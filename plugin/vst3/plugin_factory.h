#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/vst3/vst3_interface.h"

// Makes one new instance of the factory's class, answering its first face
// with the creation reference; null when it cannot. context: not used.
using NuVST3CreateFunction = Vst3::FUnknown* (*)(void* context);

// The library's VST 3 plug-in factory: one class, the edition's effect,
// whose processor and controller are one object.
class NuVST3PluginFactory final : public Vst3::IPluginFactory2 {
public:
    // productName: the edition's product name (ASCII); classId: its 16
    // bytes in the platform's order. Reference count 1; the last release
    // deletes a factory made with new.
    NuVST3PluginFactory(const Vst3::Uid& classId, const char* productName, NuVST3CreateFunction create);
    NuVST3PluginFactory(const NuVST3PluginFactory&) = delete;
    NuVST3PluginFactory& operator=(const NuVST3PluginFactory&) = delete;

    // The process-wide factory: made on the first call and kept as long as
    // the library is loaded; every call adds a reference for the caller. The
    // arguments of later calls are not looked at.
    static Vst3::IPluginFactory* GetProcessFactory(const Vst3::Uid& classId, const char* productName,
                                                   NuVST3CreateFunction create);

    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;
    Vst3::tresult getFactoryInfo(Vst3::PFactoryInfo* info) override;
    Vst3::int32 countClasses() override;
    Vst3::tresult getClassInfo(Vst3::int32 index, Vst3::PClassInfo* info) override;
    Vst3::tresult createInstance(Vst3::FIDString cid, Vst3::FIDString iid, void** obj) override;
    Vst3::tresult getClassInfo2(Vst3::int32 index, Vst3::PClassInfo2* info) override;

    Vst3::uint32 GetReferenceCount() const noexcept { return references_.load(); }
    const Vst3::PFactoryInfo& GetFactoryInfo() const noexcept { return factoryInfo_; }
    const Vst3::PClassInfo2& GetClassInfo() const noexcept { return classInfo_; }

private:
    ~NuVST3PluginFactory() = default;

    std::atomic<Vst3::uint32> references_{1};
    bool processWide_ = false;
    Vst3::PFactoryInfo factoryInfo_;
    Vst3::PClassInfo2 classInfo_;
    NuVST3CreateFunction create_;
};
