#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/event_target.h"
#include "core/object.h"
#include "core/string.h"

class NuCaptionButton;
class NuContentData;
class NuControl;
class NuXMLItem;
struct NuStoreContext;

// What every preset manager shares, whatever type it edits: the category
// that names its collection file, the file's place (with the merge of a
// collection left at the older place), the compression pass, the preset
// order, the preset bodies, merging and the random crossing of presets.
// Collections are never cached: every operation reads the file afresh and
// every change writes it whole.
class NuPresetManagerBase : public NuEventTarget {
public:
    using PresetList = std::vector<NuXMLItem*>;

    NuPresetManagerBase();
    ~NuPresetManagerBase() override;

    const NuString& GetCategory() const noexcept { return category_; }
    void SetCategory(const NuString& category) { category_ = category; }
    const NuString& GetExchangeAddress() const noexcept { return exchangeAddress_; }
    void SetExchangeAddress(const NuString& address) { exchangeAddress_ = address; }
    int32_t GetExchangeInterval() const noexcept { return exchangeInterval_; }
    void SetExchangeInterval(int32_t days) noexcept { exchangeInterval_ = days; }
    int32_t GetCurrentPresetIndex() const noexcept { return currentPresetIndex_; }
    void SetCurrentPresetIndex(int32_t index) noexcept { currentPresetIndex_ = index; }
    // The preset window the openers keep: a new one replaces the kept one,
    // which is deleted when the manager owns its window (as it does when
    // made); the manager deletes the one it owns when it goes. Held as an
    // object so that the engine links no user interface.
    NuObject* GetKeptWindow() const noexcept { return keptWindow_; }
    void KeepWindow(NuObject* window) noexcept;
    bool OwnsWindow() const noexcept { return ownsWindow_; }
    void SetOwnsWindow(bool owns) noexcept { ownsWindow_ = owns; }
    // The caption button the bar or the Random button made last (not
    // owned; the control showing it deletes it).
    NuCaptionButton* GetPresetsButton() const noexcept { return presetsButton_; }
    void SetPresetsButton(NuCaptionButton* button) noexcept { presetsButton_ = button; }

    // The current index as the attribute "CurrentPresetIndex" of the
    // context's element: written in decimal, or read back when present (an
    // optional "-" and the digits up to the first other character, held
    // within 32 bits); an absent attribute leaves the index as it is.
    void StoreCurrentPresetIndex(const NuStoreContext& context);

    // The category followed by "presets.xml".
    void GetPresetFileName(NuString& name) const;
    NuString GetPresetFileName() const;
    // The collection file in the maker's folder of the user's application
    // data. A collection of the same name directly in the application-data
    // folder is merged into it first (stamped "ExchangeIndex" 0) and then
    // deleted; when that fails the older file stays for the next call.
    NuString GetPresetFilePath() const;
    // The name of a collection's root element as the store operations make
    // it: the category followed by "presets".
    NuString GetCollectionRootName() const;

    // Compresses every named plain preset below the element (not the element
    // itself) in document pre-order; the count compressed, or 0 when an
    // unnamed preset ends the pass (those before it stay compressed).
    static int32_t CompressPresetItems(NuXMLItem& element);
    // Appends the element's "preset" sub-items in document order, then those
    // of each "Directory" sub-item, depth first: the preset order.
    static void GatherPresetItems(NuXMLItem& element, PresetList& list);
    // Fills target with the preset in its plain form: the decoded, inflated
    // and parsed body of a compressed preset, else a copy of the element.
    // A damaged body throws and leaves target as it was.
    static void LoadPresetBody(const NuXMLItem& preset, NuXMLItem& target);

    // Adds to target the presets and folders of source it lacks (names
    // compared without case), stamping every added preset with the exchange
    // index; the number of presets added. Throws "Could not find required
    // attribute ({0})." for a nameless preset or folder on either side.
    static int32_t MergePresetItems(NuXMLItem& target, const NuXMLItem& source, int32_t exchangeIndex);
    // Merges the source file into the target file, which is rewritten only
    // when something was added. Reading errors pass on.
    static int32_t MergePresetFiles(const NuString& targetPath, const NuString& sourcePath, int32_t exchangeIndex);
    // Sets "ExchangeIndex" on the folder's presets and, recursively, on those
    // of its sub-folders (with overwrite clear only where it is missing);
    // the number set.
    static int32_t SetExchangeIndex(NuXMLItem& folder, bool overwrite, const NuString& value);
    // One online exchange of the collection with the server at address
    // (presets/online_exchange.cpp): the number of presets added. Blocks the
    // calling thread with a progress window over owner; throws "Could not
    // access the preset exchange server." (also, sending nothing, for an
    // empty address) and the other failures of the exchange.
    int32_t PerformOnlineExchange(const NuString& address, NuControl* owner);

    // The name step of storing a new preset: unless doNotAsk, asks in the
    // text-entry dialog ("Preset " and count + 1 offered, asked again while
    // empty) and sets "name"; false when cancelled.
    static bool AskPresetName(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk);
    // The usual display content of a preset: its name ("Unnamed preset" when
    // empty); false when it has no "name".
    static bool GetPresetName(const NuXMLItem& element, NuContentData& content, NuControl* window);

    // Reads a collection file into root (which keeps the file's root name).
    // Throws the readers' messages, and "The XML does not contain any
    // elements." for a file without an element.
    static void ReadCollection(const NuString& path, NuXMLItem& root);
    // Writes the collection in the indented form, "utf-8", through a
    // temporary file that replaces the old one only when complete. The
    // maker's folder is made when missing.
    static void WriteCollection(const NuString& path, const NuXMLItem& root);

    // The crossing of the random preset over a parsed collection: draws the
    // base and the presets crossed into it, marks "ActivePreset" "Edit"="1"
    // and returns the candidate count (squared for the "Randomizer Multi"
    // folder), or 0 with result untouched when fewer than two candidates.
    static int32_t MixRandomPreset(NuXMLItem& collection, NuXMLItem& result);
    // How many presets are crossed into the base for a candidate count.
    static int32_t GetMixCount(int32_t candidates, bool multi) noexcept;

protected:
    int32_t currentPresetIndex_ = 0;

private:
    NuString category_;
    NuString exchangeAddress_;
    int32_t exchangeInterval_ = 7;
    NuObject* keptWindow_ = nullptr;
    bool ownsWindow_ = true;
    NuCaptionButton* presetsButton_ = nullptr;
};

// Names and draws the preset engine shares.
namespace NuPresetNames {
// Whole texts compared without regard to case and accents.
bool Equal(const NuString& a, const NuString& b) noexcept;
bool Equal(const NuString& a, const char* b) noexcept;
}  // namespace NuPresetNames

// One draw of the shared random state: bits 16 to 31 of the new state.
uint32_t NuDrawPresetRandom();
// Test seam: while set, the draws come from source instead (an empty
// function restores the shared state).
void NuSetPresetDrawSource(std::function<uint32_t()> source);
