// The configuration files of the plug-in base: every accessor reads the
// whole file and every setter writes it back at once.

#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/module.h"
#include "core/parse_size.h"
#include "core/string_format.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_state.h"
#include "plugin/plugin_configuration.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

const char* const kEditorModeNames[] = {"Sliders", "Knobs", "Buttons"};
constexpr int32_t kEditorModeCount = 3;
constexpr int32_t kDefaultEditorMode = 0;

// An optional "-" and decimal digits up to the first other character; no
// digits read as 0.
int32_t ReadInteger(const NuString& text) {
    return static_cast<int32_t>(NuGlobalLocale.TextToInteger(text, 10));
}

// The attribute's text when present.
bool FindAttribute(NuXMLItem& item, const char* name, NuString& value) {
    if (!item.HasAttribute(NuString(name)))
        return false;
    value = item.GetCachedAttribute();
    return true;
}

int32_t ReadPluginInteger(const char* name, int32_t absent) {
    NuXMLItem item;
    NuPluginConfiguration::Load(item);
    NuString value;
    return FindAttribute(item, name, value) ? ReadInteger(value) : absent;
}

void WritePluginInteger(const char* name, int32_t value) {
    NuXMLItem item;
    NuPluginConfiguration::Load(item);
    item.SetAttribute(NuString(name), NuString::FromInteger(value));
    NuPluginConfiguration::Save(item);
}

// The mode of a stored name (case and accents ignored), or of a lone digit
// 0 to 2 as older files store it; -1 for anything else.
int32_t ParseEditorMode(const NuString& text) {
    for (int32_t mode = 0; mode < kEditorModeCount; ++mode)
        if (NuGlobalLocale.CompareNoCase(text, 0, NuString(kEditorModeNames[mode]), 0, 2147483647) == 0)
            return mode;
    if (text.GetLength() == 1 && text.GetChar(0) >= u'0' && text.GetChar(0) < u'0' + kEditorModeCount)
        return text.GetChar(0) - u'0';
    return -1;
}

}  // namespace

NuString NuAudioPlugin::GetGlobalConfigurationPath() {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        throw NuException(NuString("The plug-in module does not exist."));
    const NuString folder = module->GetDataPathCopy();
    if (folder.IsEmpty())
        throw NuException(NuString("The plug-in's data folder is not available."));
    return NuFile::CombinePath(folder, NuString("GlobalConfiguration.xml"));
}

NuString NuAudioPlugin::GetPluginConfigurationPath() {
    return NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), NuString("NuPluginConfiguration.xml"));
}

int32_t NuAudioPlugin::IsSurroundEnabled() { return ReadPluginInteger("Surround", 0); }

void NuAudioPlugin::SetSurroundEnabled(int32_t enabled) { WritePluginInteger("Surround", enabled); }

int32_t NuAudioPlugin::IsConfirmationEnabled() { return ReadPluginInteger("ConfirmationEnabled", 1); }

void NuAudioPlugin::SetConfirmationEnabled(int32_t enabled) { WritePluginInteger("ConfirmationEnabled", enabled); }

void NuAudioPlugin::ApplyTabletMode() {
    NuGuardBoundary("NuAudioPlugin::GetEditorMode", [] {
        NuXMLItem item;
        NuPluginConfiguration::Load(item);
        NuString value;
        if (FindAttribute(item, "TabletMode", value))
            NuSetTabletMode((ReadInteger(value) & 0xFF) != 0);
    });
}

void NuAudioPlugin::StoreTabletMode() { WritePluginInteger("TabletMode", NuGetTabletMode() ? 1 : 0); }

NuString NuAudioPlugin::GetDefaultSizeKey() const {
    NuString key("DefaultSize");
    NuString name;
    for (int32_t i = 0; i < ProductName.GetLength(); ++i) {
        const char16_t c = ProductName.GetChar(i);
        if (c > u' ')
            name += NuString(c);
    }
    key += name;
    return key;
}

void NuAudioPlugin::GetDefaultEditorSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    if (!item.HasAttribute(GetDefaultSizeKey()))
        return;
    const NuString value = item.GetCachedAttribute();
    int32_t w = 0;
    int32_t h = 0;
    // A size that is not two positive numbers is no size.
    if (!NuParseSize(value, w, h) || w <= 0 || h <= 0)
        return;
    if (NuGetWindows() != nullptr) {
        const NuRect area = NuWindowSystem::GetWorkArea(nullptr);
        const int32_t maxWidth = (area.right - area.left) - 31;
        const int32_t maxHeight = (area.bottom - area.top) - 31;
        if (w > maxWidth)
            w = maxWidth;
        if (h > maxHeight)
            h = maxHeight;
    }
    width = w;
    height = h;
}

void NuAudioPlugin::SetDefaultEditorSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        throw NuException(NuString("The editor size must be positive."), kNuErrorInvalidArgument);
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    item.SetAttribute(GetDefaultSizeKey(),
                      NuStringFormat(NuString("{0.6},{1.6}")).AddInteger(width).AddInteger(height).ToString());
    NuGlobalConfiguration::Save(item);
}

void NuAudioPlugin::SetCurrentSizeAsDefault() {
    NuWindow* window = GetEditorWindow();
    if (window == nullptr)
        return;
    SetDefaultEditorSize(window->GetWidth(), window->GetHeight());
}

void NuAudioPlugin::ResetDefaultEditorSize() {
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    item.RemoveAttribute(GetDefaultSizeKey());
    NuGlobalConfiguration::Save(item);
}

int32_t NuAudioPlugin::GetEditorMode() {
    return NuGuardBoundary<int32_t>("NuAudioPlugin::GetEditorMode", kDefaultEditorMode, [] {
        NuXMLItem item;
        NuGlobalConfiguration::Load(item);
        NuString value;
        if (!FindAttribute(item, "EditorMode", value))
            return kDefaultEditorMode;
        const int32_t mode = ParseEditorMode(value);
        return mode < 0 ? kDefaultEditorMode : mode;
    });
}

void NuAudioPlugin::SetEditorMode(int32_t mode) {
    if (mode < 0 || mode >= kEditorModeCount)
        throw NuException(NuString("Unknown editor mode."), kNuErrorInvalidArgument);
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    item.SetAttribute(NuString("EditorMode"), NuString(kEditorModeNames[mode]));
    NuGlobalConfiguration::Save(item);
}

void NuAudioPlugin::SetDefaultSettingsToCurrent() {
    NuGuardBoundary("NuAudioPlugin::SetDefaultSettingsToCurrent", [this] { StoreDefaultSettings(); });
}

void NuAudioPlugin::StoreDefaultSettings() {
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    NuXMLItem settings{NuString("Settings")};
    NuStoreContext context(true, &settings);
    Store(context);
    // One element, whatever an older file held.
    item.DeleteSubItemsNamed(NuString("DefaultSettings"));
    NuXMLItem* element = item.AddSubItem(NuString("DefaultSettings"));
    NuXMLItem::SetCompressedItem(*element, settings, true);
    NuGlobalConfiguration::Save(item);
}

bool NuAudioPlugin::LoadDefaultSettings() {
    return NuGuardBoundary<bool>("NuAudioPlugin::LoadDefaultSettings", false, [this] {
        NuXMLItem item;
        NuGlobalConfiguration::Load(item);
        NuXMLItem* element = item.FindSubItem(NuString("DefaultSettings"));
        if (element == nullptr)
            return false;
        NuMemoryStream document;
        element->GetCompressedValue(document, true);
        // Parsed whole before anything is applied: a damaged element leaves
        // the instance as it is.
        NuXMLItem settings;
        NuHostState::Parse(document.GetData(), document.GetLength(), settings);
        NuHostState::Apply(*this, settings);
        return true;
    });
}
