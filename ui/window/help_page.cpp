/*
 * Writes the HTML sections of a documentation page from the help texts of a control tree and
 * routes help requests to replaceable hooks. WriteHelpPage visits a control and then its visible
 * children, saving a picture for each section and streaming the text as it goes. Type descriptions
 * are not streamed but gathered in the NuHelpDocument, which also prevents a type from being
 * described twice. Help texts carry their own tags: names are cut out of them first, and then the
 * tags are rewritten to HTML. The hooks are process-wide state, read and replaced under the global
 * lock.
 */
#include "ui/window/help_page.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/file.h"
#include "core/lock.h"
#include "core/module.h"
#include "io/stream.h"
#include "io/xml_item.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace {

NuHelpHooks gHelpHooks;

// With equal lengths, a match at position 0 covers the whole string. Two empty strings are equal
// without a search.
bool SameNoCase(const NuString& a, const NuString& b) noexcept {
    return a.GetLength() == b.GetLength() && (a.GetLength() == 0 || a.FindNoCase(b, 0) == 0);
}

NuString Text(const char* text) { return NuString(text); }

NuString Join(std::initializer_list<NuString> parts) {
    NuString result;
    for (const NuString& part : parts)
        result += part;
    return result;
}

// The text between "<name>" and "</name>"; empty without both.
NuString NameOf(const NuString& info) {
    const NuString open("<name>");
    const int32_t start = info.FindNoCase(open, 0);
    if (start < 0)
        return NuString();
    // For "<name>Cutoff</name>" the opening tag is found at 0, so from is 6, end is 12 and the 6
    // characters between them are returned.
    const int32_t from = start + open.GetLength();
    const int32_t end = info.FindNoCase(NuString("</name>"), from);
    return end < 0 ? NuString() : info.SubString(from, end - from);
}

// Replaces each "<img icon ... >" tag; true when there was one.
bool ReplaceIconTags(NuString& text, const NuString& replacement) {
    const NuString tag("<img icon");
    bool found = false;
    for (int32_t from = 0;;) {
        const int32_t start = text.FindNoCase(tag, from);
        if (start < 0)
            break;
        // A tag without a closing bracket stays in the text and ends the search.
        const int32_t end = text.FindNoCase(NuString(">"), start + tag.GetLength());
        if (end < 0)
            break;
        text.Delete(start, end - start + 1);
        text.Insert(start, replacement);
        // The search goes on behind the inserted text, so a replacement is not scanned again and
        // the loop moves forward.
        from = start + replacement.GetLength();
        found = true;
    }
    return found;
}

// The folder is a prefix below images/ and brings its own slash: "controls/" and "a.png" give
// images/controls/a.png.
NuString PictureElement(const NuString& folder, const NuString& picture, bool centred) {
    return Join({Text("<img src=\"images/"), folder, picture, Text(centred ? "\" align=\"center\" />" : "\" />")});
}

}  // namespace

// Returns a copy, so callers test and call a hook without holding the global lock and see one
// consistent set.
NuHelpHooks NuGetHelpHooks() noexcept {
    NuGlobalLocker lock;
    return gHelpHooks;
}

void NuSetHelpHooks(const NuHelpHooks& hooks) noexcept {
    NuGlobalLocker lock;
    gHelpHooks = hooks;
}

void NuConvertHelpTagsToHtml(NuString& text) {
    // Keys include the closing bracket, so "<shortcut>" does not match inside "<shortcutnop>".
    // None of the replacements contains another key, so the order of the rows does not change the
    // result.
    static const char* const kTable[][2] = {
        {"<name>", "<span class=\"name\">"},
        {"</name>", "</span>"},
        {"<shortcut>", "<span class=\"shortcut\">"},
        {"</shortcut>", "</span>"},
        {"<shortcutnop>", "<span class=\"shortcutnop\">"},
        {"</shortcutnop>", "</span>"},
        {"<control>", "<span class=\"control\">"},
        {"</control>", "</span>"},
        {"<value>", "<span class=\"value\">"},
        {"</value>", "</span>"},
        {"<range>", "<span class=\"range\">"},
        {"</range>", "</span>"},
        {"<reference>", "<span class=\"reference\">"},
        {"</reference>", "</span>"},
        {"<symbol>", "<span class=\"symbol\">"},
        {"</symbol>", "</span>"},
        {"<example>", "<span class=\"example\">"},
        {"</example>", "</span>"},
        {"<cred>", "<span class=\"cred\">"},
        {"</cred>", "</span>"},
        {"<cblue>", "<span class=\"cblue\">"},
        {"</cblue>", "</span>"},
        {"<cgreen>", "<span class=\"cgreen\">"},
        {"</cgreen>", "</span>"},
        {"<p>", "<br />"},
        {"</p>", ""},
        {"<l1>", "<h2>"},
        {"</l1>", "</h2>"},
        {"<l2>", "<h1>"},
        {"</l2>", "</h1>"},
        {"<l3>", "<h1>"},
        {"</l3>", "</h1>"},
    };
    for (const auto& row : kTable)
        text.ReplaceNoCase(NuString(row[0]), NuString(row[1]));
}

bool NuHelpDocument::AddType(const NuString& name, const NuString& html) {
    if (HasType(name))
        return false;
    types_.Set(name, html);
    return true;
}

// Walks the whole map and counts entries to find the place; an index outside the range yields a
// block with empty name and text.
NuHelpDocument::TypeBlock NuHelpDocument::GetType(int32_t index) const {
    TypeBlock block;
    int32_t at = 0;
    types_.ForEach([&](const NuString& key, const NuString& value) {
        if (at++ == index)
            block = TypeBlock{key, value};
    });
    return block;
}

// Order of output: the control's own section, its caption buttons, the type block for the
// document, then the children recursively. The read lock is held throughout, including the
// recursion.
void NuControl::WriteHelpPage(NuStream& stream, const NuBitmap& windowImage, const NuString& imagesFolder,
                              NuHelpDocument& document) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    // Returns before the recursion too, so the children of an undocumented control are left out
    // with it.
    if (!flags_.documented)
        return;
    NuXMLItem help(NuString("help"));
    GetHelpText(help);
    NuString info = help.GetAttribute(NuString("info"), NuString());
    NuString title;
    if (flags_.applicationTitle) {
        if (const NuModule* module = NuGetModuleInstance())
            title = module->GetName();
    } else {
        // The name has to be read before the conversion below turns its tags into spans, after
        // which NameOf would find nothing.
        title = NameOf(info);
        if (title.IsEmpty() && controlType_ == kControlTypeWindow)
            title = identifier_;
    }
    const bool framed = controlType_ == kControlTypeWindow || controlType_ == 3 || controlType_ == 4;
    const NuString lf("\n");
    // Reduces to: write a section when there is help text, or when the control is framed and has a
    // title.
    if (!((info.IsEmpty() && !framed) || (info.IsEmpty() && title.IsEmpty()))) {
        NuConvertHelpTagsToHtml(info);
        // A control of no size has no picture: its text stands alone.
        const NuString picture = SaveDocumentationImage(windowImage, imagesFolder);
        const bool pictured = !picture.IsEmpty();
        // An icon tag in the title becomes the picture itself. The result records that the heading
        // already shows it, so it is not added a second time below.
        const bool titleIcon =
            ReplaceIconTags(title, pictured ? PictureElement(NuString(), picture, false) : NuString());
        // Within running text the icon tag is replaced by a word, not by the picture.
        ReplaceIconTags(info, NuString("the"));
        NuString text;
        // Four forms: no picture, title alone; framed or pictured control whose longer side is at
        // least 8 pixels, title above a centred picture; otherwise the picture goes inside the
        // heading, unless the title's icon tag already put it there. A control of 100 by 4 passes
        // the size test, one of 7 by 7 does not.
        if (!pictured) {
            text = Join({lf, lf, Text("<h3>"), title, Text("</h3>")});
        } else if ((framed || flags_.pictured) && std::max(GetEffectiveWidth(), GetEffectiveHeight()) >= 8) {
            const bool window = controlType_ == kControlTypeWindow;
            text = Join({lf, lf, Text(window ? "<h1>" : "<h2>"), title, Text(window ? "</h1>" : "</h2>"), lf,
                         PictureElement(NuString(), picture, true), lf});
        } else if (!titleIcon) {
            text = Join({lf, lf, Text("<h3>"), PictureElement(NuString(), picture, false), lf, title, Text("</h3>")});
        } else {
            text = Join({lf, lf, Text("<h3>"), title, Text("</h3>")});
        }
        // These paragraph tags are added after the conversion, which would otherwise turn them
        // into line breaks.
        if (!info.IsEmpty())
            text += Join({lf, Text("<p>"), lf, info, lf, Text("</p>")});
        stream.WriteString(text);
    }

    // The caption's buttons, each from its own help text and picture.
    if (captionType_ != 0) {
        for (NuObject* object : stateObjects_) {
            // The list holds objects of several kinds; the cast picks out the caption buttons.
            auto* button = dynamic_cast<NuCaptionButton*>(object);
            if (button == nullptr || (button->GetButtonFlags() & NuCaptionButton::kVisible) == 0)
                continue;
            NuString text = button->GetText();
            if (text.IsEmpty())
                continue;
            // Taken before the conversion, for the same reason as the control's own title.
            NuString buttonTitle = NameOf(text);
            NuConvertHelpTagsToHtml(text);
            // The button is not a control itself; its picture is cut from the control that shows
            // it.
            NuControl* shownBy = button->GetShownBy();
            const NuString picture =
                shownBy != nullptr ? shownBy->SaveDocumentationImage(windowImage, imagesFolder) : NuString();
            // Without a picture (no control shows the button) the heading
            // has the title alone.
            const NuString element = picture.IsEmpty() ? NuString() : PictureElement(NuString(), picture, false);
            const bool titleIcon = ReplaceIconTags(buttonTitle, element);
            ReplaceIconTags(text, NuString("the"));
            NuString section = !titleIcon && !element.IsEmpty()
                                   ? Join({lf, lf, Text("<h3>"), element, lf, buttonTitle, Text("</h3>")})
                                   : Join({lf, lf, Text("<h3>"), buttonTitle, Text("</h3>")});
            section += Join({lf, Text("<p>"), lf, text, lf, Text("</p>")});
            stream.WriteString(section);
        }
    }

    // The type description, at the type's first control of the document;
    // owned windows (dialogs) describe no types.
    const NuString name = help.GetAttribute(NuString("controlname"), NuString());
    const bool owned = window_ != nullptr && window_->ownerWindow_ != nullptr;
    // Checked before the folder and picture are made, so later controls of the same type cost
    // nothing here.
    if (!name.IsEmpty() && !owned && !document.HasType(name)) {
        const NuString folder = NuFile::CombinePath(imagesFolder, NuString("controls"));
        NuFile::CreatePath(folder);
        // A separate picture from the one in the control's own section, saved in the subfolder.
        const NuString picture = SaveDocumentationImage(windowImage, folder);
        NuString block = Join({Text("<h2>"), name, Text("</h2>"), lf, lf});
        // A control of no size leaves its type without a picture, not with a
        // broken one.
        if (!picture.IsEmpty())
            block += Join({PictureElement(NuString("controls/"), picture, true), lf, lf});
        block += Join({Text("<div class=\"controltypeinfo\">"), help.GetAttribute(NuString("control"), NuString()),
                       Text("</div>"), lf, lf, Text("<ul>")});
        for (int32_t i = 0; i < help.GetSubItemCount(); ++i) {
            const NuXMLItem* line = help.GetSubItemAt(i);
            if (line != nullptr && SameNoCase(line->GetNameRef(), NuString("controlitem")))
                block += Join({Text("<li>"), line->GetTextRef(), Text("</li>"), lf});
        }
        block += Text("</ul>");
        // Converts the finished block in one go, covering the name, the description and the list
        // lines. The tags added above are not in the conversion table and pass through unchanged.
        NuConvertHelpTagsToHtml(block);
        document.AddType(name, block);
    }

    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        NuControl* child = children_[i];
        // The style's caption panel enables itself independently and has no
        // section.
        if (child->flags_.visible && !child->flags_.independentEnable)
            child->WriteHelpPage(stream, windowImage, imagesFolder, document);
    }
}

// A hook replaces the default behaviour entirely; without one the window shows its help itself.
void NuWindow::OnHelpCaptionButton() {
    if (const NuHelpHooks hooks = NuGetHelpHooks(); hooks.helpCaptionButton != nullptr) {
        hooks.helpCaptionButton(*this);
        return;
    }
    ShowHelp(true, this);
}

// Unlike the click, this has no default: without a hook nothing happens.
void NuWindow::OnHelpButtonRightClick() {
    if (const NuHelpHooks hooks = NuGetHelpHooks(); hooks.helpButtonRightClick != nullptr)
        hooks.helpButtonRightClick(*this);
}
