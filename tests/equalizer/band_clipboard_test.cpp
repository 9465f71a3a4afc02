/*
 * Carries a band's settings from one band to another through the clipboard and checks what
 * arrives, what the clipboard holds in between and who is told. Each clipboard object is tied to a
 * band by the set-up call before use, so copying reads that band and pasting writes into it.
 * Change notifications are queued and reach a listener only when the event processor runs. The
 * clipboard outlives each test, so a test must put there what it needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/exception.h"
#include "equalizer/band_clipboard.h"
#include "equalizer/band_storage.h"
#include "tests/equalizer/edited_band.h"

namespace {

constexpr double kLinearQMax = 10.0;

class PasteListener : public NuEventTarget {
public:
    void OnPasted(NuOnNotifyParams* params) {
        ++count;
        sender = params->sender;
    }
    int32_t count = 0;
    void* sender = nullptr;
};

// Puts valid XML under another format, so the clipboard is filled but holds no band; a band left
// by an earlier test would otherwise let the paste succeed.
void ReplaceClipboardByOtherData() {
    NuXMLItem other(NuString("Other"));
    other.CopyToClipboard(NuClipboard::RegisterFormat(NuString("NuBandClipboardTestOther")));
}

}  // namespace

TEST(BandClipboard, CopyOneBandAndPasteItOntoAnother) {
    BandPoint source = NuEditedBand();
    BandPoint target;
    // The source is switched off, so starting from 1 makes the 0 expected below proof that the
    // paste wrote the field.
    target.enabled = 1;
    NuBandClipboard copier;
    NuBandClipboard paster;
    NuSetUpBandClipboard(copier, source, kLinearQMax);
    NuSetUpBandClipboard(paster, target, kLinearQMax);
    EXPECT_EQ(copier.format, 0u);

    copier.OnCopy();
    EXPECT_NE(copier.format, 0u);
    const uint32_t registered = copier.format;
    paster.OnPaste();
    EXPECT_EQ(paster.format, registered);

    EXPECT_EQ(target.frequency, source.frequency);
    EXPECT_EQ(target.gain, source.gain);
    EXPECT_EQ(target.enabled, 0);
    // Q alone gets a tolerance: it travels as linear Q in rounded decimal text and is converted
    // back.
    EXPECT_NEAR(target.q, source.q, 1e-6);
    EXPECT_EQ(target.type, 5);
    EXPECT_EQ(target.order, 3);
    EXPECT_EQ(target.left, 0);
    EXPECT_EQ(target.right, 1);
    EXPECT_EQ(target.harmonicsDepth, -0.25);
    EXPECT_EQ(target.harmonicsMaxCount, 4);
    EXPECT_EQ(target.harmonicsSemitones, 7.0);
    EXPECT_EQ(target.harmonicEnabled[2], 0);
    EXPECT_EQ(target.harmonicEnabled[3], 1);
    EXPECT_EQ(target.harmonicsLinear, 1);
}

TEST(BandClipboard, DefaultBandTravelsAsItsShortForm) {
    BandPoint band;
    band.enabled = 1;
    band.frequency = 3.0;
    // Inverts linear = 10 - 9.95 * q^(1/4): the base is -0.934, whose fourth power is 0.761, and
    // that q reads back as 0.7071.
    band.q = std::pow((0.7071067811865476 - kLinearQMax) / (kLinearQMax - 0.05), 4.0);
    NuBandClipboard clipboard;
    NuSetUpBandClipboard(clipboard, band, kLinearQMax);
    clipboard.OnCopy();

    NuXMLItem element;
    NuClipboard::ReadXML(NuClipboard::RegisterFormat(NuString("EqBand")), element);
    EXPECT_EQ(NuToStdString(element.GetName()), "EqBand");
    EXPECT_EQ(element.GetAttributes().GetCount(), 4);
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("q"), NuString())), "0.707107");
    EXPECT_EQ(NuToStdString(element.GetAttribute(NuString("type"), NuString())), "Peak");
    ASSERT_EQ(element.GetSubItemCount(), 1);
    EXPECT_EQ(NuToStdString(element.GetSubItemAt(0)->GetName()), "Harmonics");
    EXPECT_EQ(element.GetSubItemAt(0)->GetAttributes().GetCount(), 0);
}

// A paste without band data throws before the band is touched and tells
// nobody; a paste that works queues one notification naming the band.
TEST(BandClipboard, PasteNotifiesOnlyWhenItChangedTheBand) {
    BandPoint source = NuEditedBand();
    BandPoint target;
    NuBandClipboard paster;
    NuSetUpBandClipboard(paster, target, kLinearQMax);
    PasteListener listener;
    paster.changeEvent.AddMethodHandler(&listener, &PasteListener::OnPasted);

    ReplaceClipboardByOtherData();
    EXPECT_THROW(paster.OnPaste(), NuException);
    EXPECT_EQ(target.gain, 0.0);
    EXPECT_EQ(paster.changeEvent.GetQueueCount(), 0);

    NuBandClipboard copier;
    NuSetUpBandClipboard(copier, source, kLinearQMax);
    copier.OnCopy();
    paster.OnPaste();
    EXPECT_EQ(target.gain, -7.5);
    ASSERT_EQ(paster.changeEvent.GetQueueCount(), 1);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.sender, &target);
}
