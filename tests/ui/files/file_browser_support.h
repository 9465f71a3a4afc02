#pragma once
// Generated folders and filters for the file browser tests, and the message
// a box shows (read inside its modal loop).

#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_finder.h"
#include "io/file_stream.h"
#include "ui/controls/static.h"
#include "ui/files/message_dialog.h"
#include "ui/window/window.h"

namespace file_browser_test {

inline void WriteFile(const NuString& path, const std::string& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Owns its filters: {name, "ext;ext"} pairs.
class Filters {
public:
    Filters(std::initializer_list<std::pair<const char*, const char*>> types) {
        for (const auto& type : types) {
            auto* filter = new NuFileFilter();
            filter->description = NuString(type.first);
            std::string exts = type.second;
            size_t at = 0;
            while (at < exts.size()) {
                size_t end = exts.find(';', at);
                if (end == std::string::npos)
                    end = exts.size();
                if (end > at)
                    filter->extensions.Append(NuString::FromNarrow(exts.substr(at, end - at).c_str()));
                at = end + 1;
            }
            list.Append(filter);
        }
    }
    ~Filters() {
        for (NuFileFilter* filter : list)
            delete filter;
    }
    NuFileFilterList list;
};

// Reads the text of the message box whose loop runs.
inline void ReadMessage(NuWindow& window, void* context) {
    auto* box = dynamic_cast<NuMessageDialogWindow*>(&window);
    if (box == nullptr)
        return;
    NuContentDataRef info;
    box->GetInfo()->GetContent(info);
    static_cast<std::vector<NuString>*>(context)->push_back(info->GetText());
}

}  // namespace file_browser_test
