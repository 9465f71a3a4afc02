#pragma once
// The windows the effect layer opens from its handlers (the "Error" and
// "Question" boxes, modal windows, the progress window) and the waits of
// its measurements, behind one small interface. The window system installs
// the real windows; tests install recording or scripted stand-ins. Without
// one nothing is shown, a question answers "No", a modal window ends as
// cancelled and a wait sleeps.

#include <cstdint>
#include <memory>

#include "core/content_data.h"
#include "core/event.h"
#include "core/string.h"

class NuControl;
class NuWindow;
class NuXMLItem;

// A note window the dialogs built: the contact note (SendNote) or the
// preset submission (StoreAuthor, SendXml). The other kind's operations
// are not called.
class NuEffectNoteWindow {
public:
    virtual ~NuEffectNoteWindow();
    virtual NuControl& GetControl() noexcept = 0;
    virtual void SendNote(const NuString& address, const NuString& subject, const NuString& code) = 0;
    virtual void StoreAuthor(NuXMLItem& element) = 0;
    virtual void SendXml(const NuXMLItem& element, const NuString& address, const NuString& subject,
                         const NuString& code, const NuString& attachmentName) = 0;
};

class NuEffectDialogs {
public:
    virtual ~NuEffectDialogs();

    // The modal "Error" box with its "Close" button; the text is final.
    virtual void ShowError(const NuString& message, NuControl* owner) = 0;
    // The modal information box; nothing without a window system.
    virtual void ShowInformation(const NuString& message, NuControl* owner) {
        (void)message;
        (void)owner;
    }
    // The modal "Question" box with "Yes" and "No" ("No" the default
    // button unless yesDefault); true for "Yes".
    virtual bool AskQuestion(const NuString& message, NuControl* owner, bool yesDefault) = 0;
    // Shows a window built by the caller modally over the owner; the
    // window's result (1: OK, anything else: cancelled or closed).
    virtual int32_t ShowModal(NuControl& window, NuControl* owner) = 0;

    // The contact note window over the owner with its explanation, and the
    // preset submission window; null (the command then ends as cancelled)
    // without a window system.
    virtual std::unique_ptr<NuEffectNoteWindow> CreateNoteWindow(NuControl* owner, const NuString& identifier,
                                                                 const NuContentDataRef& explanation) {
        (void)owner;
        (void)identifier;
        (void)explanation;
        return nullptr;
    }
    virtual std::unique_ptr<NuEffectNoteWindow> CreateSubmissionWindow(const NuString& identifier) {
        (void)identifier;
        return nullptr;
    }

    // The progress window of a measurement: opened once, advanced, closed.
    virtual void OpenProgress(const NuString& text, double steps, NuControl* owner) = 0;
    virtual void AdvanceProgress(double amount) = 0;
    virtual void CloseProgress() = 0;

    // A modeless multi-line text dialog with OK and Cancel, titled; OK calls
    // confirmed with an NuOnStringParams holding the text. The caller owns
    // the window and deletes it; null without a window system.
    virtual NuWindow* OpenTextDialog(const NuString& title, const NuString& text,
                                     const NuHandlerNoAdditionals& confirmed, NuControl* owner) {
        (void)title;
        (void)text;
        (void)confirmed;
        (void)owner;
        return nullptr;
    }

    // The user-interface thread waits while the audio thread plays.
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The installed dialogs, or the headless default.
NuEffectDialogs& NuGetEffectDialogs() noexcept;
// Installs dialogs that the caller keeps alive while installed (null: the
// headless default again); returns the ones installed before (null for the
// default).
NuEffectDialogs* NuSetEffectDialogs(NuEffectDialogs* dialogs) noexcept;
