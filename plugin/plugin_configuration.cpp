/*
 * Loads and saves two XML configurations, the global one and the plug-in's, through the same two
 * helpers. Loading turns a NuException into an empty "Configuration" item, whereas saving lets it
 * reach the caller.
 */
#include "plugin/plugin_configuration.h"

#include "core/exception.h"
#include "core/file.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "ui/window/control.h"

namespace {

const char* const kRootName = "Configuration";

void LoadFile(NuXMLItem& item, const NuString& path) {
    // Reads into a separate item, so a file that fails halfway leaves none of its contents in the
    // caller's item.
    NuXMLItem loaded;
    bool ok = false;
    if (NuFile::Exists(path) && !NuFile::IsDirectory(path)) {
        try {
            loaded.LoadFromFile(path);
            // A root without a name counts as a failed load.
            ok = !loaded.GetNameRef().IsEmpty();
        } catch (const NuException&) {
            ok = false;
        }
    }
    if (ok)
        item = loaded;
    else
        item = NuXMLItem(NuString(kRootName));
}

void SaveFile(NuXMLItem& item, const NuString& path) {
    // Renames the caller's item too, and gives the root the nonempty name that LoadFile asks for.
    item.SetName(NuString(kRootName));
    const NuString folder = NuFile::ExtractDirectory(path);
    // A bare file name has no folder part, and nothing is created for it.
    if (!folder.IsEmpty() && !NuFile::IsDirectory(folder))
        NuFile::CreatePath(folder);
    item.SaveToFile(path, false);
}

// The path, or the empty text when it cannot be had (then nothing is read).
template <typename F>
NuString PathForReading(F&& pathOf) {
    try {
        return pathOf();
    } catch (const NuException&) {
        return NuString();
    }
}

}  // namespace

void NuGlobalConfiguration::Load(NuXMLItem& item) {
    const NuString path = PathForReading([] { return NuAudioPlugin::GetGlobalConfigurationPath(); });
    if (path.IsEmpty())
        item = NuXMLItem(NuString(kRootName));
    else
        LoadFile(item, path);
}

// The path is fetched without PathForReading, so a failure to get it is not hidden from the
// caller.
void NuGlobalConfiguration::Save(NuXMLItem& item) { SaveFile(item, NuAudioPlugin::GetGlobalConfigurationPath()); }

void NuPluginConfiguration::Load(NuXMLItem& item) {
    const NuString path = PathForReading([] { return NuAudioPlugin::GetPluginConfigurationPath(); });
    if (path.IsEmpty())
        item = NuXMLItem(NuString(kRootName));
    else
        LoadFile(item, path);
}

void NuPluginConfiguration::Save(NuXMLItem& item) { SaveFile(item, NuAudioPlugin::GetPluginConfigurationPath()); }

// The switch lives with the controls, whose mouse moves it stops.
bool NuGetTabletMode() noexcept { return NuControl::IsTabletMode(); }

// Goes to a static member of NuControl, so the setting is shared, not kept per control.
void NuSetTabletMode(bool on) noexcept { NuControl::SetTabletMode(on); }
