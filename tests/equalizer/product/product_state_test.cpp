// The product's part of the host state: what a fresh product stores, a
// full state moving into a second instance, and the loader's handling of
// missing, odd and damaged entries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/exception.h"
#include "equalizer/band_storage.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "tests/equalizer/product/analysis_test_support.h"

namespace {

using nu_analysis_test::EditionName;
using nu_analysis_test::kEditions;

std::string Narrow(const NuString& s) {
    return NuToStdString(s);
}

// Serialises the item through a memory stream, so that two whole states can be compared as
// strings. The length is taken from the stream, so the bytes need no terminating zero.
std::string Text(const NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// A missing attribute reads as "<absent>", so a test that expects "0" fails when the entry was not
// stored at all.
std::string Attribute(const NuXMLItem& item, const char* name) {
    return Narrow(item.GetAttribute(NuString(name), NuString("<absent>")));
}

// A saved state: the element the layer hands to SaveToNode.
NuXMLItem Save(TonalignAudioEffectPlugin& product) {
    NuXMLItem node(NuString("settings"));
    product.SaveToNode(&node);
    return node;
}

class ProductStateTest : public ::testing::TestWithParam<NuEdition> {
protected:
    // Each call builds an independent instance of the edition under test, set up for two channels
    // at 48 kHz and reset. Tests that compare a donor or reference with a loaded product call it
    // once for each.
    std::unique_ptr<TonalignAudioEffectPlugin> Make() {
        auto product = std::make_unique<TonalignAudioEffectPlugin>(GetParam());
        product->InitProcessing(2, 48000.0);
        product->Reset();
        return product;
    }
};

TEST_P(ProductStateTest, AFreshProductStoresNoAnalysis) {
    auto product = Make();
    NuXMLItem node = Save(*product);
    // The flag is stored even when there is no analysis. Only the element with the spectrum is
    // left out, which the two null checks below pin down.
    EXPECT_EQ(Attribute(node, "TargetAnalysisDefined"), "0");
    EXPECT_EQ(Attribute(node, "SourceAnalysisDefined"), "0");
    EXPECT_EQ(node.FindSubItem(NuString("TargetAnalysis")), nullptr);
    EXPECT_EQ(node.FindSubItem(NuString("SourceAnalysis")), nullptr);
    EXPECT_EQ(Attribute(node, "MaxAdaptionBars"), "4");
    EXPECT_EQ(Attribute(node, "AdaptionAlgorithm"), "Default");
    EXPECT_EQ(Attribute(node, "NeverAmplify"), "0");
    EXPECT_EQ(Attribute(node, "DisablePassNotch"), "0");
    const NuXMLItem* graph = node.FindSubItem(NuString("graph"));
    ASSERT_NE(graph, nullptr);
    // Only children named "point" count as bands, so other children of the graph would not disturb
    // the comparison with the edition's band count.
    int32_t points = 0;
    for (int32_t i = 0; i < graph->GetSubItemCount(); ++i)
        points += Narrow(graph->GetSubItemAt(i)->GetName()) == "point" ? 1 : 0;
    EXPECT_EQ(points, GetParam().bandCount);
    for (const char* name : {"Analyzer", "AdaptionFrequencyMin", "AdaptionFrequencyMax", "SpaceInMixLimit",
                             "TonaqEnvelope", "Areas", "SourceAnalysisEnvelope"})
        EXPECT_NE(node.FindSubItem(NuString(name)), nullptr) << name;
}

TEST_P(ProductStateTest, AFullStateMovesIntoASecondInstance) {
    auto first = Make();
    TonalignAudioEffectPlugin& a = *first;
    // Spectra with every kind of float bit pattern the analyses can hold.
    for (int32_t i = 0; i < 1024; ++i) {
        // Exponents run from -30 to 29 and the mantissa grows with i: i = 0 gives 2^-30, and i =
        // 61 gives (1 + 61/1024) * 2^-29. Each value is exact in a float, so a change by even one
        // bit on the way through the node shows in the memcmp below.
        a.targetSpectrum[i] = std::ldexp(1.0f + i / 1024.0f, (i % 60) - 30);
        // Entry 3 is a subnormal float, which a path that flushes such values to zero would lose.
        // The division by 3 gives the others mantissas that a short decimal text would not
        // reproduce. All values stay positive and finite, because the loader refuses negative and
        // infinite ones.
        a.sourceSpectrum[i] = i == 3 ? 1e-40f : 0.001f * static_cast<float>(1024 - i) / 3.0f;
    }
    a.targetAnalysisDefined = 1;
    a.sourceAnalysisDefined = 1;
    // MaximalBandsLoadsInsideOneToN expects 6 to load unchanged, so the editions have at least six
    // bands. This value is therefore at least 5 and differs from the default of 4 that the second
    // instance starts with.
    a.maxBands.SetValue(GetParam().bandCount - 1);
    a.bottomFrequency.SetValue(125.5);
    a.topFrequency.SetValue(9000.0);
    a.spaceInMixLimit.SetValue(-20.0);
    a.algorithm.SetFromIndex(1);
    a.neverAmplify = 1;
    a.disablePassNotch = 1;
    a.transformation.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.25));
    a.sourceEnvelope.Points[1]->y = -7.5;
    a.analyser.settings.slope = 4.5;
    a.analyser.settings.freeze = true;
    NuPullPointList<BandPoint>& bands = a.GetEqualizer().GetBands();
    // The bands get differing values, so a load that mixes up their order is noticed: gains run
    // -12, -9.5, -7 and so on, q runs 0.05, 0.10, 0.15, enabled alternates, type cycles through 0
    // to 8, and only band 2 has left at 0.
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        bands[b].enabled = static_cast<uint8_t>(b % 2);
        bands[b].gain = -12.0 + 2.5 * b;
        bands[b].frequency = 1.5 + 0.25 * b;
        bands[b].q = 0.05 * (b + 1);
        bands[b].type = b % 9;
        bands[b].left = b == 2 ? 0 : 1;
    }
    NuAreasGraphT<NuValueFrequencyLog>& areas = a.GetEqualizer().areas;
    auto* area = new NuAreasGraphT<NuValueFrequencyLog>::Item();
    area->name = NuString("Bass");
    area->maximum.SetValue(2.5);
    area->row = 2;
    area->StoreCheck(0);
    areas.GetItems().Add(area);
    areas.RowHeight = 17;

    NuXMLItem saved = Save(a);
    auto second = Make();
    TonalignAudioEffectPlugin& b = *second;
    // A refused load arrives as an exception. Catching it puts the loader's own message into the
    // failure, and FAIL leaves the test, so nothing below compares a state that was not loaded.
    try {
        b.LoadFromNode(&saved);
    } catch (const NuException& e) {
        FAIL() << Narrow(e.GetMessageText());
    }

    EXPECT_EQ(std::memcmp(a.targetSpectrum, b.targetSpectrum, sizeof a.targetSpectrum), 0);
    EXPECT_EQ(std::memcmp(a.sourceSpectrum, b.sourceSpectrum, sizeof a.sourceSpectrum), 0);
    EXPECT_EQ(b.targetAnalysisDefined, 1);
    EXPECT_EQ(b.sourceAnalysisDefined, 1);
    EXPECT_EQ(b.maxBands.GetValue(), GetParam().bandCount - 1);
    EXPECT_EQ(b.bottomFrequency.GetValue(), 125.5);
    EXPECT_EQ(b.topFrequency.GetValue(), 9000.0);
    EXPECT_EQ(b.spaceInMixLimit.GetValue(), -20.0);
    EXPECT_EQ(b.algorithm.GetIndex(), 1);
    EXPECT_EQ(b.neverAmplify, 1);
    EXPECT_EQ(b.disablePassNotch, 1);
    // A fresh curve has two points and the one inserted at 0.5 sorts between them, hence index 1
    // below. The count is asserted first so that the index is valid.
    ASSERT_EQ(b.transformation.Points.GetCount(), 3);
    EXPECT_EQ(b.transformation.Points[1]->y, 0.25);
    EXPECT_EQ(b.sourceEnvelope.Points[1]->y, -7.5);
    EXPECT_EQ(b.analyser.settings.slope, 4.5);
    EXPECT_TRUE(b.analyser.settings.freeze);
    NuPullPointList<BandPoint>& loaded = b.GetEqualizer().GetBands();
    ASSERT_EQ(loaded.GetCount(), GetParam().bandCount);
    for (int32_t k = 0; k < loaded.GetCount(); ++k) {
        EXPECT_EQ(loaded[k].enabled, bands[k].enabled) << k;
        EXPECT_DOUBLE_EQ(loaded[k].gain, bands[k].gain) << k;
        EXPECT_DOUBLE_EQ(loaded[k].frequency, bands[k].frequency) << k;
        // The q value is allowed a small absolute error, while gain and frequency must agree to
        // within a few units in the last place.
        EXPECT_NEAR(loaded[k].q, bands[k].q, 1e-7) << k;
        EXPECT_EQ(loaded[k].type, bands[k].type) << k;
        EXPECT_EQ(loaded[k].left, bands[k].left) << k;
    }
    const NuAreasGraphT<NuValueFrequencyLog>& loadedAreas = b.GetEqualizer().areas;
    ASSERT_EQ(loadedAreas.GetItems().GetCount(), 1);
    EXPECT_EQ(loadedAreas.GetItems()[0]->name, NuString("Bass"));
    EXPECT_EQ(loadedAreas.GetItems()[0]->maximum.GetValue(), 2.5);
    EXPECT_EQ(loadedAreas.GetItems()[0]->row, 2);
    EXPECT_EQ(loadedAreas.GetItems()[0]->GetCheck(), 0);
    EXPECT_EQ(loadedAreas.RowHeight, 17);
    // Everything else: the second instance stores exactly what the first did.
    EXPECT_EQ(Text(Save(b)), Text(saved));
}

// The layer reads a load ahead of its locks and applies it later; what
// changed in between must count as it would have before a one-step load,
// where the node does not decide it.
TEST_P(ProductStateTest, ALoadInTwoStepsEqualsTheLoadInOne) {
    auto first = Make();
    for (int32_t i = 0; i < 1024; ++i)
        first->targetSpectrum[i] = 0.001f * static_cast<float>(i);
    first->targetAnalysisDefined = 1;
    first->maxBands.SetValue(2);
    first->transformation.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.25));
    first->Definition(kProductParameterGain).value = 5.0;
    // The saved node stays const, and each case below edits its own copy, so what one case removes
    // is still there for the next.
    const NuXMLItem saved = Save(*first);

    // One scenario: whether the node is stripped of its source analysis entries, and what happens
    // to the product between reading ahead and applying. The same function runs on the reference
    // before its one-step load.
    struct Case {
        const char* name;
        bool withoutSourceFlag;
        void (*between)(TonalignAudioEffectPlugin&);
    };
    const Case cases[] = {
        {"nothing in between", false, [](TonalignAudioEffectPlugin&) {}},
        {"a parameter set in between", false,
         [](TonalignAudioEffectPlugin& p) { p.Definition(kProductParameterGain).value = -3.0; }},
        {"an analysis defined in between, the node silent on it", true,
         [](TonalignAudioEffectPlugin& p) {
             // With the node silent on the source analysis, these values must survive the load. If
             // the reading step captured the old flag or spectrum and the second step wrote it
             // back, they would be lost.
             p.sourceAnalysisDefined = 1;
             p.sourceSpectrum[3] = 0.5f;
         }},
        {"envelope ranges changed in between", false,
         [](TonalignAudioEffectPlugin& p) {
             // The node carries curve points, and the ranges change after those were read ahead.
             // The result must match a load that saw the halved ranges from its start.
             p.transformation.MaxY = p.transformation.MaxY * 0.5;
             p.sourceEnvelope.MinY = p.sourceEnvelope.MinY * 0.5;
         }},
    };
    for (const Case& c : cases) {
        NuXMLItem node(saved);
        if (c.withoutSourceFlag) {
            node.RemoveAttribute(NuString("SourceAnalysisDefined"));
            node.DeleteSubItemsNamed(NuString("SourceAnalysis"));
        }
        auto reference = Make();
        c.between(*reference);
        // The reference loads from its own copy, so whatever a load might do to its node cannot
        // reach the two-step load of the same case.
        NuXMLItem referenceNode(node);
        reference->LoadFromNode(&referenceNode);

        auto product = Make();
        // The prepared state is owned here and lent to LoadPrepared as a raw pointer, so it has to
        // outlive that call. The same node goes to both steps.
        std::unique_ptr<NuPlugin::PreparedState> prepared = product->PrepareLoad(&node);
        ASSERT_NE(prepared, nullptr) << c.name;
        c.between(*product);
        product->LoadPrepared(&node, prepared.get());
        EXPECT_EQ(Text(Save(*product)), Text(Save(*reference))) << c.name;
        // A state whose source flag is 0 is saved without its spectrum, so equal texts say nothing
        // about the samples then. They are compared directly.
        EXPECT_EQ(std::memcmp(product->sourceSpectrum, reference->sourceSpectrum, sizeof product->sourceSpectrum), 0)
            << c.name;
    }

    // A damaged analysis is refused while reading ahead, before anything
    // changes.
    NuXMLItem damaged(saved);
    // Two hex digits make a single byte, where a whole analysis takes 8192 digits.
    damaged.FindSubItem(NuString("TargetAnalysis"))->SetText(NuString("00"));
    auto product = Make();
    const std::string before = Text(Save(*product));
    EXPECT_THROW(product->PrepareLoad(&damaged), NuException);
    EXPECT_EQ(Text(Save(*product)), before);
}

TEST_P(ProductStateTest, SavingTwiceIntoOneNodeStoresTheSameState) {
    auto product = Make();
    product->sourceAnalysisDefined = 1;
    NuXMLItem node = Save(*product);
    const std::string once = Text(node);
    // The node already holds every element from the first save. If saving only appended,
    // "SourceAnalysis" and the others would be there twice and the text would grow.
    product->SaveToNode(&node);
    EXPECT_EQ(Text(node), once);
    // A flag that went off takes its analysis out of the node.
    product->sourceAnalysisDefined = 0;
    product->SaveToNode(&node);
    EXPECT_EQ(node.FindSubItem(NuString("SourceAnalysis")), nullptr);
}

TEST_P(ProductStateTest, MaximalBandsLoadsInsideOneToN) {
    const int32_t n = GetParam().bandCount;
    struct Case {
        const char* text;  // null: attribute absent
        int32_t expected;
    };
    // An absent attribute gives the default of 4 and does not keep the old value. Numbers are
    // limited to 1..n, so "1000" becomes n and "-5" becomes 1, and text that is no number ends at
    // 1, just like "0".
    const Case cases[] = {{nullptr, 4}, {"1000", n}, {"-5", 1}, {"abc", 1}, {"3", 3}, {"0", 1}, {"6", 6}};
    for (const Case& c : cases) {
        auto product = Make();
        // The starting value 2 is none of the expected results, so a load that leaves the setting
        // untouched fails in every case.
        product->maxBands.SetValue(2);
        NuXMLItem node = Save(*product);
        node.RemoveAttribute(NuString("MaxAdaptionBars"));
        if (c.text != nullptr)
            node.SetAttribute(NuString("MaxAdaptionBars"), NuString(c.text));
        product->LoadFromNode(&node);
        EXPECT_EQ(product->maxBands.GetValue(), c.expected) << (c.text ? c.text : "absent");
    }
}

TEST_P(ProductStateTest, AlgorithmNamesAreReadWithoutCase) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {{"optimized", 1}, {"OPTIMIZED", 1}, {"Optimized", 1}, {"oPtImIzEd", 1},
                 {"default", 0},   {"unknown", 0},   {"", 0},           {"Optimizedx", 0}};
    for (const auto& c : cases) {
        auto product = Make();
        // The product starts on the other algorithm, so the load has to change the index to pass.
        // An unknown name must therefore select 0 actively, and "Optimizedx" shows that the whole
        // name has to match, not just its beginning.
        product->algorithm.SetFromIndex(c.expected == 1 ? 0 : 1);
        NuXMLItem node = Save(*product);
        node.SetAttribute(NuString("AdaptionAlgorithm"), NuString(c.text));
        product->LoadFromNode(&node);
        EXPECT_EQ(product->algorithm.GetIndex(), c.expected) << c.text;
    }
}

TEST_P(ProductStateTest, MissingEntriesLeaveTheirValues) {
    auto product = Make();
    product->neverAmplify = 1;
    product->spaceInMixLimit.SetValue(-12.0);
    product->GetEqualizer().GetBands()[1].gain = 9.0;
    product->transformation.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.9));
    product->sourceEnvelope.Points[0]->y = -33.0;
    product->targetAnalysisDefined = 1;
    product->targetSpectrum[10] = 0.5f;
    // The node holds a single attribute, whose new value shows that the load ran. The entries
    // checked here keep their values when absent, unlike the maximal band count, which falls back
    // to its default.
    NuXMLItem node(NuString("settings"));
    node.SetAttribute(NuString("MaxAdaptionBars"), NuString("2"));
    product->LoadFromNode(&node);
    EXPECT_EQ(product->maxBands.GetValue(), 2);
    EXPECT_EQ(product->neverAmplify, 1);
    EXPECT_EQ(product->spaceInMixLimit.GetValue(), -12.0);
    EXPECT_EQ(product->GetEqualizer().GetBands()[1].gain, 9.0);
    EXPECT_EQ(product->GetEqualizer().GetBands().GetCount(), GetParam().bandCount);
    EXPECT_EQ(product->transformation.Points.GetCount(), 3);
    EXPECT_EQ(product->sourceEnvelope.Points[0]->y, -33.0);
    // Without the flag's attribute the existing analysis stays defined, and its spectrum stays
    // with it.
    EXPECT_EQ(product->targetAnalysisDefined, 1);
    EXPECT_EQ(product->targetSpectrum[10], 0.5f);
}

TEST_P(ProductStateTest, ADamagedAnalysisIsRefusedBeforeAnythingChanges) {
    auto donor = Make();
    donor->targetAnalysisDefined = 1;
    donor->sourceAnalysisDefined = 1;
    donor->targetSpectrum[0] = 1.0f;
    donor->Definition(kProductParameterGain).value = 5.0;
    NuXMLItem good = Save(*donor);
    const std::string damages[] = {"short", "missing", "notHex", "negative", "infinite"};
    for (const std::string& damage : damages) {
        SCOPED_TRACE(damage);
        NuXMLItem node = good;
        // Two valid changes travel with the damaged analysis. If the loader applied them before
        // refusing, the saved text would differ from the one taken before.
        node.SetAttribute(NuString("MaxAdaptionBars"), NuString("1"));
        node.SetAttribute(NuString("NeverAmplify"), NuString("1"));
        NuXMLItem* source = node.FindSubItem(NuString("SourceAnalysis"));
        ASSERT_NE(source, nullptr);
        std::string text = Narrow(source->GetText());
        // 1024 floats of four bytes, two hex digits a byte, make 8192 characters. Each value thus
        // takes eight digits, so the replacements at 0 and 8 hit the first and second value, and
        // cutting to 8190 drops the last byte.
        ASSERT_EQ(text.size(), 8192u);
        if (damage == "short")
            text.resize(8190);
        else if (damage == "notHex")
            text[100] = 'Z';
        else if (damage == "negative")
            text.replace(0, 8, "000080BF");  // -1.0f
        else if (damage == "infinite")
            text.replace(8, 8, "0000807F");  // +inf
        // For "missing" the text goes back unchanged and the whole element is removed next. The
        // node's flag still says that a source analysis is defined, which makes its absence an
        // error.
        source->SetText(NuString(text.c_str()));
        if (damage == "missing")
            node.DeleteSubItemsNamed(NuString("SourceAnalysis"));

        auto product = Make();
        // The product has an analysis of its own, with a recognisable sample, so a partial
        // overwrite or a cleared flag would show in the text saved here.
        product->sourceAnalysisDefined = 1;
        product->sourceSpectrum[5] = 0.25f;
        const std::string before = Text(Save(*product));
        try {
            // A context built with false reads from the node; the band test below writes with
            // true. Calling Store directly checks the product's own part, and LoadFromNode further
            // down checks the whole state with its parameters.
            NuStoreContext loading(false, &node);
            product->Store(loading);
            // Unlike FAIL, this does not leave the test, so the remaining checks and damages still
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(Narrow(e.GetMessageText()), "Invalid file contents. The file does not hold a source analysis.");
            EXPECT_EQ(e.GetCode(), 256);
        }
        EXPECT_EQ(Text(Save(*product)), before);
        // The whole state is refused before its parameters are read.
        try {
            product->LoadFromNode(&node);
            ADD_FAILURE() << "accepted";
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetCode(), 256);
        }
        // The node carries the donor's gain of 5.0, so a gain still at 0.0 shows that no parameter
        // was taken from it.
        EXPECT_EQ(product->Definition(kProductParameterGain).value, 0.0);
        EXPECT_EQ(Text(Save(*product)), before);
    }
    // The undamaged state loads, parameters included.
    auto product = Make();
    // Each damage was done to a copy, so this node is still as the donor saved it. That it loads
    // shows the refusals came from the damage and not from the rest of the state.
    product->LoadFromNode(&good);
    EXPECT_EQ(product->Definition(kProductParameterGain).value, 5.0);
    EXPECT_EQ(product->targetSpectrum[0], 1.0f);
}

TEST_P(ProductStateTest, BandValuesAreLimitedWhenLoaded) {
    auto product = Make();
    NuXMLItem node = Save(*product);
    NuXMLItem* graph = node.FindSubItem(NuString("graph"));
    ASSERT_NE(graph, nullptr);
    NuXMLItem* point = graph->FindSubItem(NuString("point"));
    ASSERT_NE(point, nullptr);
    const double before = product->GetEqualizer().GetBands()[0].gain;
    // Extra elements beyond the bands are ignored.
    for (int32_t i = 0; i < 5; ++i)
        graph->AddSubItem(NuString("point"));
    // Whatever is stored, the values that come back are in range.
    NuXMLItem replacement(NuString("point"));
    // The out-of-range band is written by the product's own band writer, so the element has the
    // format the loader expects. It then replaces the first point, which is loaded into band 0.
    NuStoreContext writer(true, &replacement);
    BandPoint wild;
    wild.frequency = 1e300;
    wild.gain = 1e300;
    wild.enabled = 1;
    NuStoreBand(wild, writer, product->GetEqualizer().GetQMax());
    *point = replacement;
    product->LoadFromNode(&node);
    const BandPoint& band = product->GetEqualizer().GetBands()[0];
    EXPECT_EQ(band.frequency, 4.3010299956639813);
    EXPECT_EQ(band.gain, 24.0);
    // The gain was not at the limit before, so the 24.0 above really came from the load.
    EXPECT_NE(before, band.gain);
    // The five added points must not enlarge the band list.
    EXPECT_EQ(product->GetEqualizer().GetBands().GetCount(), GetParam().bandCount);
    // The processing still runs on the limited bands.
    product->Reset();
    // The product was set up for two channels, so only the first two of the eight slots are filled
    // and the rest stay null. Each channel ends up with its own input and output buffer, since
    // inputs[1] and outputs[1] are redirected before the call.
    std::vector<float> x(512, 0.1f), y(512);
    float* inputs[8] = {x.data(), x.data()};
    float* outputs[8] = {y.data(), y.data()};
    std::vector<float> x2 = x;
    inputs[1] = x2.data();
    std::vector<float> y2(512);
    outputs[1] = y2.data();
    // One block of 512 samples at a constant 0.1. An unusable coefficient from the loaded band
    // would show up as a NaN or infinity in the first channel's output.
    product->Process(nullptr, inputs, outputs, 512);
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
}

INSTANTIATE_TEST_SUITE_P(Editions, ProductStateTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<NuEdition>& info) { return EditionName(info.param); });

}  // namespace
