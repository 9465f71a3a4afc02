#include "plugin/vst3/plugin_factory.h"

#include <cstring>

#include "plugin/vst2/host_text.h"

namespace {

constexpr const char* kVendor = "Korvell";
constexpr const char* kSubCategories = "Fx|EQ";
constexpr const char* kVersion = "7.10";
constexpr const char* kSdkVersion = "VST 3.5.2";

template <size_t N>
void CopyText(char (&field)[N], const char* text) noexcept {
    Vst2::CopyHostText(field, N, text);
}

}  // namespace

NuVST3PluginFactory::NuVST3PluginFactory(const Vst3::Uid& classId, const char* productName,
                                         NuVST3CreateFunction create)
    : create_(create) {
    std::memset(&factoryInfo_, 0, sizeof(factoryInfo_));
    CopyText(factoryInfo_.vendor, kVendor);
    factoryInfo_.flags = Vst3::kUnicode;

    std::memset(&classInfo_, 0, sizeof(classInfo_));
    std::memcpy(classInfo_.cid, classId.bytes, sizeof(classInfo_.cid));
    classInfo_.cardinality = Vst3::kManyInstances;
    CopyText(classInfo_.category, Vst3::kVstAudioEffectClass);
    CopyText(classInfo_.name, productName);
    classInfo_.classFlags = 0;
    CopyText(classInfo_.subCategories, kSubCategories);
    CopyText(classInfo_.version, kVersion);
    CopyText(classInfo_.sdkVersion, kSdkVersion);
}

Vst3::IPluginFactory* NuVST3PluginFactory::GetProcessFactory(const Vst3::Uid& classId, const char* productName,
                                                             NuVST3CreateFunction create) {
    // Static storage: the factory lasts as long as the library, and its
    // slot's reference keeps release from ever deleting it.
    static NuVST3PluginFactory factory(classId, productName, create);
    factory.processWide_ = true;
    factory.addRef();
    return &factory;
}

Vst3::tresult NuVST3PluginFactory::queryInterface(const Vst3::TUID iid, void** obj) {
    if (obj == nullptr)
        return Vst3::kInvalidArgument;
    if (Vst3::kIPluginFactory2IID.Matches(iid) || Vst3::kIPluginFactoryIID.Matches(iid) ||
        Vst3::kFUnknownIID.Matches(iid)) {
        addRef();
        *obj = static_cast<Vst3::IPluginFactory2*>(this);
        return Vst3::kResultOk;
    }
    *obj = nullptr;
    return Vst3::kNoInterface;
}

Vst3::uint32 NuVST3PluginFactory::addRef() {
    return ++references_;
}

Vst3::uint32 NuVST3PluginFactory::release() {
    const Vst3::uint32 count = --references_;
    if (count == 0 && !processWide_)
        delete this;
    return count;
}

Vst3::tresult NuVST3PluginFactory::getFactoryInfo(Vst3::PFactoryInfo* info) {
    if (info == nullptr)
        return Vst3::kInvalidArgument;
    *info = factoryInfo_;
    return Vst3::kResultOk;
}

Vst3::int32 NuVST3PluginFactory::countClasses() {
    return 1;
}

Vst3::tresult NuVST3PluginFactory::getClassInfo(Vst3::int32 index, Vst3::PClassInfo* info) {
    if (info == nullptr || index != 0)
        return Vst3::kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, classInfo_.cid, sizeof(info->cid));
    info->cardinality = classInfo_.cardinality;
    std::memcpy(info->category, classInfo_.category, sizeof(info->category));
    std::memcpy(info->name, classInfo_.name, sizeof(info->name));
    return Vst3::kResultOk;
}

Vst3::tresult NuVST3PluginFactory::getClassInfo2(Vst3::int32 index, Vst3::PClassInfo2* info) {
    if (info == nullptr || index != 0)
        return Vst3::kInvalidArgument;
    *info = classInfo_;
    return Vst3::kResultOk;
}

Vst3::tresult NuVST3PluginFactory::createInstance(Vst3::FIDString cid, Vst3::FIDString iid, void** obj) {
    if (obj == nullptr)
        return Vst3::kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr || std::memcmp(cid, classInfo_.cid, sizeof(classInfo_.cid)) != 0)
        return Vst3::kNoInterface;
    Vst3::FUnknown* instance = create_ != nullptr ? create_(nullptr) : nullptr;
    if (instance == nullptr)
        return Vst3::kNoInterface;
    const Vst3::tresult result = instance->queryInterface(iid, obj);
    // The creation reference goes; the host keeps the face it asked for.
    instance->release();
    if (result != Vst3::kResultOk) {
        *obj = nullptr;
        return Vst3::kNoInterface;
    }
    return Vst3::kResultOk;
}
