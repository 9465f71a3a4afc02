#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_base.h"
#include "presets/preset_manager.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_user_interface.h"
#include "tests/core/scratch_folder.h"

class NuControl;

namespace presets_test {

inline NuString U(const char* text) { return NuString::FromNarrow(text); }
inline NuString U(const std::string& text) { return NuString::FromNarrow(text.c_str()); }
inline std::string S(const NuString& text) { return NuToStdString(text); }

// Opaque owner-window tokens: the engine only passes them on.
inline NuControl* Window(int number) {
    static char tokens[8];
    return reinterpret_cast<NuControl*>(&tokens[number]);
}

inline void WriteBytes(const NuString& path, const std::string& bytes) {
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

inline std::string ReadBytes(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::string bytes;
    char chunk[4096];
    int32_t n;
    while ((n = file.Read(chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<size_t>(n));
    return bytes;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FolderEntries(const NuString& folder) {
    NuStringList names;
    NuFile::FindFiles(true, true, folder, folder, false, names);
    std::vector<std::string> result;
    for (int32_t i = 0; i < names.GetCount(); ++i)
        result.push_back(S(names[i]));
    return result;
}

// Parses document text (throws the parser's errors).
inline NuXMLItem Parse(const std::string& text) {
    NuMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem item;
    item.Load(stream);
    return item;
}

// The compact document bytes of an item, declaration included.
inline std::string Compact(const NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, true, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

inline std::string Indented(const NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, false, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// The compact form without its declaration line.
inline std::string Body(const NuXMLItem& item) {
    std::string text = Compact(item);
    const size_t end = text.find("?>");
    text = end == std::string::npos ? text : text.substr(end + 2);
    // The compact layout still breaks lines after some elements; the tests'
    // texts hold no line breaks of their own.
    std::string flat;
    for (const char c : text)
        if (c != '\n' && c != '\r')
            flat += c;
    return flat;
}

// A collection as plain body text (every compressed preset decoded),
// to compare whole trees in one string.
inline std::string Decoded(const NuXMLItem& collection) {
    NuXMLItem copy(collection);
    NuXMLItem::TreeIterator walk;
    walk.Start(&copy);
    while (NuXMLItem* item = walk.Next()) {
        if (NuPresetNames::Equal(item->GetNameRef(), "preset") && item->HasAttribute(U("compressed"))) {
            NuXMLItem body;
            NuPresetManagerBase::LoadPresetBody(*item, body);
            *item = body;
        }
    }
    return Body(copy);
}

template <typename F>
::testing::AssertionResult ThrowsMessage(F&& body, const std::string& message) {
    try {
        body();
    } catch (const NuException& e) {
        if (S(e.GetMessageText()) != message)
            return ::testing::AssertionFailure() << "threw \"" << S(e.GetMessageText()) << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "did not throw";
}

// A progress window that records what it is shown and cancels when told.
class ScriptedProgress : public NuPresetProgress {
public:
    struct Log {
        std::string title;
        NuControl* owner = nullptr;
        double minimum = 0, maximum = 0;
        bool cancelButton = false;
        bool shown = false;
        bool destroyed = false;
        bool cancelled = false;
        std::vector<double> values;
    };
    explicit ScriptedProgress(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    ~ScriptedProgress() override { log_->destroyed = true; }
    void Show() override { log_->shown = true; }
    bool IsCancelled() const override { return log_->cancelled; }
    void SetProgress(double value, int32_t) override {
        if (log_->cancelled)
            throw NuException(NuTranslate(U("Processing has been cancelled.")), kNuErrorGeneral);
        log_->values.push_back(value);
    }

private:
    std::shared_ptr<Log> log_;
};

// Stands in for the window system while it lives: answers the text dialog
// from a script (nullopt cancels), records error boxes, progress windows,
// message pumps and re-layouts.
class ScriptedUserInterface : public NuPresetUserInterface {
public:
    ScriptedUserInterface() { previous_ = NuSetPresetUserInterface(this); }
    ~ScriptedUserInterface() override { NuSetPresetUserInterface(previous_); }

    bool EditText(const NuString& caption, NuString& text, NuControl* owner) override {
        asked.push_back({S(caption), S(text)});
        askOwners.push_back(owner);
        if (answers.empty())
            return false;
        const std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return false;
        text = U(*answer);
        return true;
    }
    void ShowErrorMessage(const NuString& message, NuControl* owner) override {
        errors.push_back(S(message));
        errorOwners.push_back(owner);
    }
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString& title, NuControl* owner, double minimum,
                                                     double maximum, bool cancelButton) override {
        progress = std::make_shared<ScriptedProgress::Log>();
        progress->title = S(title);
        progress->owner = owner;
        progress->minimum = minimum;
        progress->maximum = maximum;
        progress->cancelButton = cancelButton;
        return std::make_unique<ScriptedProgress>(progress);
    }
    void ProcessMessages() override {
        ++pumps;
        if (onMessages)
            onMessages();
    }
    void Relayout(NuControl* control) override { relayouts.push_back(control); }

    std::deque<std::optional<std::string>> answers;
    std::vector<std::pair<std::string, std::string>> asked;  // caption, offered text
    std::vector<NuControl*> askOwners;
    std::vector<std::string> errors;
    std::vector<NuControl*> errorOwners;
    std::shared_ptr<ScriptedProgress::Log> progress;
    std::function<void()> onMessages;
    int pumps = 0;
    std::vector<NuControl*> relayouts;

private:
    NuPresetUserInterface* previous_ = nullptr;
};

// The edited type of the tests: a state text stored as attribute "state"
// and as the text of a "Body" sub-item, with a name step like the plug-in's.
class TestEdited : public NuPresetBase {
public:
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) override {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) override {
        saveCounts.push_back(presetCount);
        saveOwners.push_back(owner);
        if (namesPresets && !NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
            return false;
        if (failSave)
            return false;
        element.SetAttribute(U("state"), U(state));
        element.AddSubItem(U("Body"))->SetText(U(state));
        if (poison)
            element.AddSubItem(NuString());  // a nameless element cannot be written
        return true;
    }
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner) override {
        loadOwners.push_back(owner);
        if (failLoad)
            return false;
        state = S(element.GetAttribute(U("state"), NuString()));
        loaded.push_back(state);
        lastLoaded = Body(element);
        return true;
    }

    std::string state = "initial";
    bool namesPresets = true;
    bool failSave = false;
    bool failLoad = false;
    bool poison = false;
    std::vector<std::string> loaded;
    std::string lastLoaded;
    std::vector<int32_t> saveCounts;
    std::vector<NuControl*> saveOwners;
    std::vector<NuControl*> loadOwners;
};

using TestManager = NuPresetManagerT<TestEdited>;

// A manager of category "NuTest" editing a TestEdited, under a scratch
// application-data root, with a scripted window system.
class PresetFixture : public ::testing::Test {
protected:
    PresetFixture() {
        manager.SetCategory(U("NuTest"));
        manager.SetOwner(&edited);
    }

    NuString Path() { return manager.GetPresetFilePath(); }
    // Writes a collection document (text without declaration).
    void WriteCollection(const std::string& document) {
        WriteBytes(Path(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + document + "\n");
    }
    NuXMLItem ReadCollection() {
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(Path(), root);
        return root;
    }

    NuScratchFolder scratch;
    ScriptedUserInterface ui;
    TestEdited edited;
    TestManager manager;
};

}  // namespace presets_test
