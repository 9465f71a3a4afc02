#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/string.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "stream_test_util.h"

// Bytes into a memory stream positioned at 0.
inline void FillStream(NuMemoryStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, NuStream::kSeekBegin);
}

inline std::string StreamBytes(const NuMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// Loads UTF-8 document bytes into the item.
inline bool LoadText(NuXMLItem& item, const std::string& bytes) {
    NuMemoryStream stream;
    FillStream(stream, bytes);
    return item.Load(stream);
}

// The document bytes of Save with "utf-8".
inline std::string SaveText(const NuXMLItem& item, bool compact) {
    NuMemoryStream stream;
    item.Save(stream, compact, NuString("utf-8"));
    return StreamBytes(stream);
}

inline std::string Std(const NuString& text) { return NuToStdString(text); }

// The standard declaration line.
inline const std::string& Declaration() {
    static const std::string line = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    return line;
}
