/*
 * Sends the user's note, or the current settings as a test preset, to the note endpoint. Both
 * commands take the same path: they stop early without an endpoint, run a modal form, post its
 * contents with a subject and the check code, and report the result in a dialog. The check code
 * depends on the year alone, taken from the clock unless an override is stored.
 */
#include "effect/online_notes.h"

#include <atomic>
#include <memory>

#include "core/content_data.h"
#include "core/date_time.h"
#include "core/exception.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/maker_addresses.h"
#include "io/xml_item.h"
#include "ui/values/enum_names.h"
#include "ui/window/window.h"

namespace {

constexpr uint8_t kJustifiedWrapped = 11;

// 0 stands for no override, so year 0 itself cannot be forced. Relaxed access is enough because
// the value guards no other data.
std::atomic<int32_t> gYear{0};

NuString T(const char* text) { return NuTranslate(NuString(text)); }

// The kind is joined before the case change, so it is raised too: an edition "Abc" with " (prog)"
// gives "ABC (PROG)".
NuString Subject(const NuString& edition, const char* kind) {
    NuString subject = edition;
    subject += kind;
    return subject.ToUpper();
}

}  // namespace

NuString NuGetSubmissionCodeForYear(int32_t year) {
    // Wraps as the 32-bit product does.
    const int64_t product = int64_t(year) * NuMakerAddresses::GetCheckCodeMultiplier();
    // Going through uint32_t keeps the low 32 bits, and the signed cast turns the upper half
    // negative: a product of 3000000000 gives the text "-1294967296".
    return NuString::FromInteger(static_cast<int32_t>(static_cast<uint32_t>(product)));
}

NuString NuGetSubmissionCode() {
    const int32_t year = gYear.load(std::memory_order_relaxed);
    return NuGetSubmissionCodeForYear(year != 0 ? year : NuDateTime::FromSystemTime().year);
}

void NuSetSubmissionYearForTesting(int32_t year) noexcept { gYear.store(year, std::memory_order_relaxed); }

NuString NuGetNoteEndpoint() { return NuMakerAddresses::GetServerURL("/submitnoteprog.php"); }

void NuKorvellAudioEffectPlugin::OnContactNote() {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    NuControl* owner = GetEditorWindow();
    // Nothing to write a note for when it cannot be sent.
    if (NuGetNoteEndpoint().IsEmpty()) {
        dialogs.ShowError(NuMakerAddresses::GetNotConfiguredMessage(), owner);
        return;
    }
    // Declared outside both try blocks, because the second one still sends from this window and
    // makes it the parent of the success message after the form has closed.
    std::unique_ptr<NuEffectNoteWindow> window;
    try {
        NuContentDataRef intro = NuContentData::CreateFromString(
            T("You can use this form to contact Korvell directly. You can present your notes, opinions, ideas, bugs "
              "or just anything you want our people to know. This way we would like to improve our software as much "
              "as possible!"),
            kJustifiedWrapped);
        intro.MakeUnique().SetStdBitmap(kStdBitmapNotice);
        window = dialogs.CreateNoteWindow(owner, NuString("note"), intro);
        if (window == nullptr || dialogs.ShowModal(window->GetControl(), owner) != 1)
            return;
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), owner);
        return;
    }
    try {
        window->SendNote(NuGetNoteEndpoint(), Subject(ProductName, " (prog)"), NuGetSubmissionCode());
        dialogs.ShowInformation(T("Your note has successfully been posted."), &window->GetControl());
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), GetEditorWindow());
    }
}

void NuKorvellAudioEffectPlugin::SendPreset() {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    NuControl* owner = GetEditorWindow();
    if (NuGetNoteEndpoint().IsEmpty()) {
        dialogs.ShowError(NuMakerAddresses::GetNotConfiguredMessage(), owner);
        return;
    }
    try {
        // Lives inside the try block, so it is already destroyed when the catch runs; the error
        // dialog therefore belongs to the editor window.
        std::unique_ptr<NuEffectNoteWindow> window = dialogs.CreateSubmissionWindow(NuString("SendPreset"));
        if (window == nullptr || dialogs.ShowModal(window->GetControl(), owner) != 1)
            return;

        NuXMLItem document(NuString("TESTINGPRESET"));
        NuXMLItem* preset = document.AddSubItem(NuString("preset"));
        NuStoreContext save(true, preset);
        // A false result becomes an exception, so a preset that could not be stored is never sent
        // and the user sees why.
        if (!StoreSettings(save))
            throw NuException(T("The current settings could not be saved."), kNuErrorGeneral);
        NuXMLItem* author = document.GetChild(NuString("AUTHOR"));
        // Has to come before the name is built, which reads the author's Name attribute back from
        // this element.
        window->StoreAuthor(*author);
        NuString name("TEST ");
        name += author->GetAttribute(NuString("Name"), NuString());
        preset->SetAttribute(NuString("name"), name);

        NuString attachment = GetCollectionName(ProductName);
        attachment += "presets";
        attachment += NuDateTime().ToString();
        attachment += ".xml";
        window->SendXml(document, NuGetNoteEndpoint(), Subject(ProductName, " (preset)"), NuGetSubmissionCode(),
                        attachment);
        dialogs.ShowInformation(T("Your preset has successfully been submitted."), &window->GetControl());
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), owner);
    }
}
