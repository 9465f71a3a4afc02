/*
 * Builds the grid of band controls and keeps it in step with the band records. Each control
 * carries its band and parameter as tags, so one set of handlers serves all rows: an edit goes
 * from the sender's tags to the automation adapter, while a refresh goes from the band record back
 * to the controls registered in the row. Tables also enter themselves in a process-wide list under
 * the global lock, which lets them be found or emptied by product. Emptying must come before the
 * controls are destroyed, because the rows hold plain pointers.
 */
#include "editor/band_table.h"

#include <utility>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/relaxed_access.h"
#include "core/scoped_lock.h"
#include "editor/band_point_images.h"
#include "editor/band_type_images.h"
#include "editor/band_window.h"
#include "editor/editor_content.h"
#include "editor/locked_band_value.h"
#include "editor/product_editor_contents.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/values/unit_values.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

// Has to equal the cells each row adds: the enable switch, the type button and four sliders.
// Another number would shift every later row.
constexpr int32_t kColumns = 6;
constexpr uint8_t kHeaderTextFlags = 25;
constexpr uint8_t kFaintOpacity = 60;
constexpr uint8_t kImageOnly = 0;

// These numbers are stored as tags and passed to the automation adapter, so they are not free to
// follow the screen order: Q stands left of Gain in the table, yet Gain is 2 and Q is 3.
enum BandParameter : int32_t {
    kEnable = 0,
    kFrequency = 1,
    kGain = 2,
    kQ = 3,
    kType = 4,
    kHarmonics = 5,
};


using LockedFrequency = NuLockedBandValue<NuValueFrequencyLog>;
using LockedGain = NuLockedBandValue<NuValueDouble>;
using LockedHarmonics = NuLockedBandValue<NuValuePercents>;

// The Q value of the edition's range; the band count plays no part in it.
NuValue* MakeQValue(bool linearPhase, NuSynchronizer* lock, BandPoint& band) {
    // The value class and its default must come from the same edition, since the default is a raw
    // Q on that edition's own scale.
    if (linearPhase) {
        auto* q = new NuLockedBandValue<NuEqualizerFullLinear::NuValueQ>(lock, band);
        q->SetDefault(NuEqualizerFullLinear::DefaultRawQ());
        return q;
    }
    auto* q = new NuLockedBandValue<NuEqualizerFullMinimum::NuValueQ>(lock, band);
    q->SetDefault(NuEqualizerFullMinimum::DefaultRawQ());
    return q;
}

NuString Numbered(const char* prefix, int32_t k) {
    // Numbers are plain decimals counted from 1 by the caller: "freq" with 3 gives "freq3", the
    // slider of band index 2.
    return NuString::ConcatText(prefix, NuString::FromInteger(k, 10, 0, u'0'));
}

void Tag(NuControl& control, int32_t band, int32_t parameter) {
    // The handlers receive nothing but the sender, so a control without the band tag is ignored by
    // them.
    control.GetAttachedData().SetInteger(kNuBandTag, band);
    control.GetAttachedData().SetInteger(kNuBandParameterTag, parameter);
}

NuContentDataRef TypeImage(int32_t type, NuControl& shownIn) {
    return NuContentData::CreateFromImage(NuBandTypeImage(type, shownIn), kImageOnly);
}

// The live tables of the process, so the editor's release finds the one
// of its product after the product let go of its editor.
NuArray<NuBandTable*>& LiveTables() {
    // Created on first use. Each access in this file is made under NuGlobalLocker, and new ones
    // need it too.
    static NuArray<NuBandTable*> tables;
    return tables;
}

} // namespace

// --- The enable switch

NuBandEnableButton::NuBandEnableButton(NuControl* parent, const NuString& identifier,
                                       const NuContentDataRef& content, BandPoint& band, NuSynchronizer* lock)
    : NuButton(parent, identifier, content), band_(&band), lock_(lock) {
    SetSwitchable(true);
    SetSwitched(NuLoadRelaxed(band_->enabled) != 0);
}

void NuBandEnableButton::OnClick(int32_t x, int32_t y) {
    // The base switches the shown state; the band's byte leads it.
    SetSwitched(NuLoadRelaxed(band_->enabled) != 0);
    {
        // The new value is the opposite of the state just read: with the byte at 1 the button is
        // set to switched, 0 is stored, and the base then flips the shown state to off. The byte
        // is written, and the lock released, before the base click, so whatever that click sets
        // off already reads the new state.
        NuLocker hold(lock_, kNuWaitForever);
        NuStoreRelaxed(band_->enabled, static_cast<uint8_t>(IsSwitched() ? 0 : 1));
    }
    NuButton::OnClick(x, y);
}

void NuBandEnableButton::Actualise() {
    SetSwitched(NuLoadRelaxed(band_->enabled) != 0);
    NuButton::Actualise();
}

// --- The table

NuBandTable::NuBandTable(TonalignAudioEffectPlugin& product, NuProductViewer* viewer)
    : product_(product), viewer_(viewer) {
    NuGlobalLocker lock;
    LiveTables().Append(this);
}

NuBandTable::~NuBandTable() {
    NuGlobalLocker lock;
    NuArray<NuBandTable*>& tables = LiveTables();
    for (int32_t i = 0; i < tables.GetCount(); ++i)
        if (tables[i] == this) {
            // A table enters the list once, in its constructor, so the search can stop here; going
            // on would also skip the entry that moved into this place.
            tables.RemoveAt(i);
            break;
        }
}

NuBandTable* NuBandTable::Find(const TonalignAudioEffectPlugin& product) noexcept {
    // The lock covers the search, not the later use of the result. If a product has several
    // tables, the first one registered is returned.
    NuGlobalLocker lock;
    for (NuBandTable* table : LiveTables())
        if (&table->GetProduct() == &product)
            return table;
    return nullptr;
}

void NuBandTable::CreateBandTable(NuControl& container, bool flag) {
    (void)flag;
    NuProductEqualizer& equalizer = product_.GetEqualizer();
    NuPullPointList<BandPoint>& bands = equalizer.GetBands();
    NuSynchronizer* lock = &product_.GetProductMutex();
    const int32_t count = equalizer.GetBandCount();

    // Called for its effect alone: the pictures are loaded here, before the first row asks for
    // one.
    NuBandPointImage(0);
    auto* grid = new NuLayoutGrid(&container, kColumns, 0);
    // The two cells skipped stand above the enable and type columns, which have no heading.
    grid->NextCell();
    grid->NextCell();
    // The order must match the order in which the sliders are added to the grid below: frequency,
    // Q, gain, harmonics.
    const std::pair<const char*, const char*> headers[] = {
        {"headerfreq", "Frequency"}, {"headerq", "Q"}, {"headergain", "Gain"}, {"headerharmonics", "Harmonics"}};
    for (const auto& header : headers) {
        auto* label = new NuStaticMultiLine(&container, NuString(header.first), NuEditorTranslated(header.second),
                                            kHeaderTextFlags);
        label->SetLayoutRatio(100, 100);
        grid->AddControl(label);
    }

    // Clearing first discards the pointers of an earlier build. The full size is set before the
    // loop, so the reference to a row stays valid while it is filled.
    rows_.clear();
    rows_.resize(static_cast<size_t>(count));
    // A value object clamps its field as it binds it: that write takes the
    // lock, and only that, so the audio thread never waits for the build.
    auto bind = [lock](auto make) {
        NuLocker hold(lock, kNuWaitForever);
        return make();
    };
    for (int32_t b = 0; b < count; ++b) {
        const int32_t k = b + 1;
        BandPoint& band = bands[b];
        Row& row = rows_[static_cast<size_t>(b)];

        NuBitmap* point = NuBandPointImage(b, container);
        NuContentDataRef faint = NuContentData::CreateFromImage(point, kImageOnly);
        // The off state shows the band's picture faint; the switched content set further down
        // shows the same picture without that fading.
        faint.MakeUnique().SetTextAlpha(kFaintOpacity);
        faint.MakeUnique().SetImageAlpha(kFaintOpacity);
        auto* enable = new NuBandEnableButton(&container, Numbered("enable", k), faint, band, lock);
        enable->SetShowBackground(false);
        enable->SetNoOverlay(true);
        // A click has two effects: the enable parameter goes to the automation adapter, and the
        // rows are refreshed, because the enabled byte decides which controls of the row accept
        // input.
        enable->click.AddMethodHandler(this, &NuBandTable::OnBandClicked);
        enable->click.AddMethodHandler(this, &NuBandTable::RefreshBandTable);
        enable->rightClick.AddMethodHandler(this, &NuBandTable::OnOpenBandWindowClick);
        Tag(*enable, b, kEnable);
        enable->SetSwitchedContent(NuContentData::CreateFromImage(point, kImageOnly));
        enable->SetLayoutRatio(0, enable->GetLayoutRatioY());
        grid->AddControl(enable);
        // The switch is deliberately kept out of row.controls: that list is disabled together with
        // the band, and a disabled switch could not turn the band on again.
        row.enable = enable;

        // The Peak picture is a placeholder until the pass at the end of the build sets the one
        // for the band's real type.
        auto* type = new NuButton(&container, Numbered("type", k), TypeImage(FilterType::Peak, container));
        row.type = type;
        type->SetLayoutRatio(0, type->GetLayoutRatioY());
        Tag(*type, b, kType);
        type->click.AddMethodHandler(this, &NuBandTable::OnOpenBandWindowClick);
        // A right click on the type does nothing.
        grid->AddControl(type);
        row.controls.Append(type);

        auto* frequency = bind([&] {
            return new LockedFrequency(lock, NuValue::ValueRef<double>::Bind(band.frequency), kNuEqualizerFMin,
                                       kNuEqualizerFMax);
        });
        // The defaults divide the range evenly and leave both ends free: with 5 bands they lie at
        // 1/6, 2/6, 3/6, 4/6 and 5/6 of it. This sets the slider's default, not the band's present
        // frequency.
        frequency->SetDefault(kNuEqualizerFMin + (kNuEqualizerFMax - kNuEqualizerFMin) * k / (count + 1));
        auto* frequencySlider = new NuTracker(&container, Numbered("freq", k), frequency, true);
        frequencySlider->notify.AddMethodHandler(this, &NuBandTable::OnBandEdited);
        Tag(*frequencySlider, b, kFrequency);
        row.controls.Append(frequencySlider);
        grid->AddControl(frequencySlider);

        NuValue* q = bind([&] { return MakeQValue(equalizer.IsLinearPhase(), lock, band); });
        auto* qSlider = new NuTracker(&container, Numbered("q", k), q, true);
        qSlider->notify.AddMethodHandler(this, &NuBandTable::OnBandEdited);
        Tag(*qSlider, b, kQ);
        // Kept separately as well as in row.controls, because the filter type can disable Q alone.
        row.q = qSlider;
        row.controls.Append(qSlider);
        grid->AddControl(qSlider);

        auto* gain = bind([&] {
            return new LockedGain(lock, NuValue::ValueRef<double>::Bind(band.gain), -kNuEqualizerGainRange,
                                  kNuEqualizerGainRange);
        });
        gain->SetFormat(NuString("{+0.2} dB"));
        gain->SetDefault(0.0);
        auto* gainSlider = new NuTracker(&container, Numbered("gain", k), gain, true);
        gainSlider->notify.AddMethodHandler(this, &NuBandTable::OnBandEdited);
        Tag(*gainSlider, b, kGain);
        // Gain goes into both lists: row.controls follows the band's enabled byte, row.gains the
        // filter type.
        row.gains.Append(gainSlider);
        row.controls.Append(gainSlider);
        grid->AddControl(gainSlider);

        // The default is the depth the band holds now.
        auto* harmonics = bind([&] {
            return new LockedHarmonics(lock, NuValue::ValueRef<double>::Bind(band.harmonicsDepth), -1.0, 1.0);
        });
        auto* harmonicsSlider = new NuTracker(&container, Numbered("harmonics", k), harmonics, true);
        harmonicsSlider->notify.AddMethodHandler(this, &NuBandTable::OnBandEdited);
        Tag(*harmonicsSlider, b, kHarmonics);
        row.controls.Append(harmonicsSlider);
        grid->AddControl(harmonicsSlider);
    }
    // Runs once all rows are registered, and brings type pictures and enabled states in line with
    // the records.
    for (int32_t b = 0; b < count; ++b)
        OnBandChanged(b);
}

const NuBandTable::Row* NuBandTable::RowOf(int32_t band) const noexcept {
    // After Clear the row count is 0, so every index gives null here; that is what makes the
    // getters and refreshes harmless once the controls are gone.
    return band >= 0 && band < GetRowCount() ? &rows_[static_cast<size_t>(band)] : nullptr;
}

NuBandEnableButton* NuBandTable::GetEnableButton(int32_t band) const noexcept {
    const Row* row = RowOf(band);
    return row != nullptr ? row->enable : nullptr;
}

NuButton* NuBandTable::GetTypeButton(int32_t band) const noexcept {
    const Row* row = RowOf(band);
    return row != nullptr ? row->type : nullptr;
}

NuTracker* NuBandTable::GetQSlider(int32_t band) const noexcept {
    const Row* row = RowOf(band);
    return row != nullptr ? row->q : nullptr;
}

const NuArray<NuControl*>* NuBandTable::GetControls(int32_t band) const noexcept {
    const Row* row = RowOf(band);
    return row != nullptr ? &row->controls : nullptr;
}

const NuArray<NuControl*>* NuBandTable::GetGainControls(int32_t band) const noexcept {
    const Row* row = RowOf(band);
    return row != nullptr ? &row->gains : nullptr;
}

void NuBandTable::RefreshBand(int32_t band) {
    const Row* row = RowOf(band);
    if (row == nullptr)
        return;
    // OnBandChanged below takes the same locks again on this thread, so both must allow their
    // holder to enter a second time.
    FieldReading reading(*this);
    // The switch is refreshed on its own, since it is not part of row.controls.
    if (row->enable != nullptr)
        row->enable->Actualise();
    NuActualiseControls(row->controls);
    OnBandChanged(band);
}

// The controls read the band fields, which a host ramp writes on the
// processing thread under the field lock; the window's GUI lock comes
// first.
NuBandTable::FieldReading::FieldReading(NuBandTable& table)
    : gui_(table.viewer_ != nullptr && table.viewer_->GetWindow() != nullptr ? &table.viewer_->GetWindow()->GetGUILock()
                                                                             : nullptr,
           NuERWLock::kWrite, kNuWaitForever),
      fields_(table.product_.GetEqualizer().GetBandHost().GetBandFieldLock(), kNuWaitForever) {}

void NuBandTable::OnBandChanged(int32_t band) {
    const Row* row = RowOf(band);
    // The row says whether controls are registered, the band count whether there is still a record
    // to read; the index must satisfy both.
    if (row == nullptr || band >= product_.GetEqualizer().GetBandCount())
        return;
    FieldReading reading(*this);
    const BandPoint& point = product_.GetEqualizer().GetBands()[band];
    const int32_t type = point.type;
    // Done before the enabled test, so a band that is off still shows its current type.
    if (row->type != nullptr)
        row->type->SetContent(TypeImage(type, *row->type));
    if (NuLoadRelaxed(point.enabled) == 0) {
        NuSetControlsEnabled(row->controls, false);
        return;
    }
    // The whole row is enabled first and then narrowed by type. For a type that uses Q but no
    // gain, the gain slider is switched off again and the others stay usable. The reverse order
    // would undo the narrowing.
    NuSetControlsEnabled(row->controls, true);
    NuSetControlsEnabled(row->gains, FilterType::UsesGain(type));
    if (row->q != nullptr) {
        row->q->SetEnabled(FilterType::UsesQ(type));
        row->q->Actualise();
    }
}

// Forgets the pointers only; the controls themselves are not destroyed here.
void NuBandTable::Clear() { rows_.clear(); }

void NuBandTable::Edited(void* sender) {
    if (sender == nullptr)
        return;
    // A cast from void* adjusts no address, so the sender must have been a NuControl pointer.
    // Attach these handlers to controls only.
    NuControl& control = *static_cast<NuControl*>(sender);
    int64_t band = -1;
    int64_t parameter = -1;
    if (!control.GetAttachedData().GetInteger(kNuBandTag, band))
        return;
    // The parameter tag is optional: when it is missing, a null pointer is passed on instead of
    // the -1. The frequency slider of the third row, for example, sends band 2 and parameter 1.
    const bool tagged = control.GetAttachedData().GetInteger(kNuBandParameterTag, parameter);
    const int32_t b = static_cast<int32_t>(band);
    const int32_t p = static_cast<int32_t>(parameter);
    product_.GetEqualizer().GetAutomationAdapter().SendChangedBandParameter(&b, tagged ? &p : nullptr);
}

void NuBandTable::OnBandEdited(NuOnNotifyParams* params) {
    // Null parameters become a null sender, which Edited ignores.
    NuGuardBoundary("NuBandTable::OnBandEdited", [&] { Edited(params != nullptr ? params->sender : nullptr); });
}

void NuBandTable::OnBandClicked(NuOnClickParams* params) {
    NuGuardBoundary("NuBandTable::OnBandEdited", [&] { Edited(params != nullptr ? params->sender : nullptr); });
}

void NuBandTable::RefreshBandTable(NuOnClickParams* params) {
    (void)params;
    NuGuardBoundary("NuBandTable::RefreshBandTable", [&] {
        NuProductEqualizer& equalizer = product_.GetEqualizer();
        // Each band is announced through the equalizer instead of calling this table's own
        // OnBandChanged.
        for (int32_t b = 0; b < equalizer.GetBandCount(); ++b)
            equalizer.OnBandChanged(b);
    });
}

void NuBandTable::OnOpenBandWindowClick(NuOnClickParams* params) {
    // Serves both a right click on the enable switch and a left click on the type button. A table
    // made without a viewer has no page to open the window on.
    if (params == nullptr || params->sender == nullptr || viewer_ == nullptr)
        return;
    int64_t band = -1;
    if (!static_cast<NuControl*>(params->sender)->GetAttachedData().GetInteger(kNuBandTag, band))
        return;
    NuGuardBoundary("NuBandTable::OnOpenBandWindowClick",
                    [&] { NuOpenBandWindow(*viewer_, static_cast<int32_t>(band), false); });
}

void NuReleaseBandTable(const TonalignAudioEffectPlugin& product) noexcept {
    NuGlobalLocker lock;
    // Unlike Find, this does not stop at the first match: every table of the product is emptied.
    // The tables stay in the list until their destructors remove them.
    for (NuBandTable* table : LiveTables())
        if (&table->GetProduct() == &product)
            table->Clear();
}
