// The online exchange: merging a server answer of 10 000 presets in nested
// folders into a collection of 5 000, beside reading that answer alone
// (hexadecimal text, inflation, parsing); and one whole exchange, receive
// and send, against a loopback server.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/file.h"
#include "io/hex_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/online_exchange.h"
#include "presets/preset_manager_base.h"
#include "tests/io/loopback_server.h"

namespace {

// Takes the length from the stream and not from a terminator, so zero bytes would be kept.
std::string Text(const NuMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// folders x subfolders x presets each, named "Sound 0", "Sound 2" and on.
NuXMLItem Tree(int folders, int subfolders, int presets, int indexFrom) {
    // The index runs on through all folders, so each preset's ExchangeIndex is unique within a
    // tree, while the names start again at "Sound 0" in every subfolder. Equal folder and preset
    // names in two trees are what lets the merge match them up.
    NuXMLItem root(NuString("presets"));
    int index = indexFrom;
    for (int f = 0; f < folders; ++f) {
        NuXMLItem* folder = root.AddSubItem(NuString("Directory"));
        folder->SetAttribute(NuString("Name"), NuString::FromNarrow(("Folder " + std::to_string(f)).c_str()));
        for (int s = 0; s < subfolders; ++s) {
            NuXMLItem* sub = folder->AddSubItem(NuString("Directory"));
            sub->SetAttribute(NuString("Name"), NuString::FromNarrow(("Sub " + std::to_string(s)).c_str()));
            for (int p = 0; p < presets; ++p) {
                NuXMLItem* preset = sub->AddSubItem(NuString("preset"));
                const std::string name = "Sound " + std::to_string(p * 2);
                preset->SetAttribute(NuString("name"), NuString::FromNarrow(name.c_str()));
                preset->SetAttribute(NuString("ExchangeIndex"), NuString::FromInteger(index++));
                preset->AddSubItem(NuString("state"))->SetAttribute(NuString("gain"), NuString("0.5"));
            }
        }
    }
    return root;
}

// 10 x 10 x 100 presets make 10 000, with indices 1 to 10 000 and names up to "Sound 198" in each
// subfolder.
NuXMLItem Answer() { return Tree(10, 10, 100, 1); }
// The same folders with the first half of the answer's names: the merge
// skips those and adds the other half.
NuXMLItem Collection() { return Tree(10, 10, 50, 0); }

// Builds the answer in the opposite order to the reading: the tree is compressed first, then the
// packed bytes are written as hexadecimal text.
std::string AnswerText(const NuXMLItem& answer) {
    NuMemoryStream packed;
    answer.SaveCompressed(packed);
    NuMemoryStream hex;
    NuHexaStream writer(&hex);
    writer.Write(packed.GetData(), packed.GetLength());
    return Text(hex);
}

void BM_ExchangeReadAnswer(benchmark::State& state) {
    // Made once, outside the timing, and kept for the whole loop, so the attached bytes outlive
    // every body that reads them.
    const std::string text = AnswerText(Answer());
    for (auto _ : state) {
        NuMemoryStream body;
        body.AttachData(text.data(), static_cast<int32_t>(text.size()));
        NuXMLItem answer;
        NuOnlineExchange::ReadReceiveAnswer(body, answer);
        benchmark::DoNotOptimize(answer.GetSubItemCount());
    }
}
BENCHMARK(BM_ExchangeReadAnswer)->Unit(benchmark::kMillisecond);

void BM_ExchangeMergeAnswer(benchmark::State& state) {
    const NuXMLItem answer = Answer();
    const NuXMLItem collection = Collection();
    int32_t added = 0;
    for (auto _ : state) {
        // The merge changes its target, so each iteration needs a fresh copy. On a target already
        // merged, every name would be present and nothing would be left to add. The copying is
        // kept out of the time.
        state.PauseTiming();
        NuXMLItem target(collection);
        state.ResumeTiming();
        added = NuPresetManagerBase::MergePresetItems(target, answer, 10001);
        benchmark::DoNotOptimize(added);
    }
    // Each subfolder holds "Sound 0" to "Sound 98" already and gains the 50 names from "Sound 100"
    // on, which makes 5000 over 100 subfolders.
    state.counters["added"] = added;
}
BENCHMARK(BM_ExchangeMergeAnswer)->Unit(benchmark::kMillisecond);

// Receive a small list, merge it, upload one own preset.
void BM_ExchangeRoundTrip(benchmark::State& state) {
    // Works on a real file in the system's temporary folder, because Run takes the collection by
    // its path. The folder is made when absent and stays afterwards; only the file is deleted.
    const NuString folder =
        NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-online-exchange-bench"));
    if (!NuFile::IsDirectory(folder))
        NuFile::CreatePath(folder);
    const NuString path = NuFile::CombinePath(folder, NuString("Benchpresets.xml"));
    NuXMLItem start(NuString("presets"));
    start.AddSubItem(NuString("preset"))->SetAttribute(NuString("name"), NuString("Warm"));
    // 2 x 2 x 25 makes 100 presets. The blank line ends the HTTP header, and the hexadecimal text
    // follows as the body.
    const std::string receive = "HTTP/1.0 200 OK\r\n\r\n" + AnswerText(Tree(2, 2, 25, 0));
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the file back to the single preset "Warm", so each exchange starts from the same
        // collection and not from the last one's result.
        NuPresetManagerBase::WriteCollection(path, start);
        // The two scripted answers are used in order: the list for the receive, then the "OK" for
        // the upload. The server is new in each iteration, so the channel's address is built from
        // the port it reports.
        NuLoopbackServer server({{receive, "", true, false}, {"HTTP/1.0 200 OK\r\n\r\nOK\n", "", true, false}});
        NuHTTPExchangeChannel channel(
            NuString::FromNarrow(("http://127.0.0.1:" + std::to_string(server.GetPort()) + "/x").c_str()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(NuOnlineExchange::Run(path, NuString("Bench"), channel, nullptr));
        state.PauseTiming();
        // Waits for the server's side to finish before it is destroyed, outside the measured time.
        server.WaitUntilDone();
        // The timer must be running again when the iteration ends, since the next one opens with
        // PauseTiming.
        state.ResumeTiming();
    }
    NuFile::Delete(path);
}
BENCHMARK(BM_ExchangeRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
