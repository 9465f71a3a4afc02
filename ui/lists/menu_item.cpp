#include "ui/lists/menu_item.h"

#include "core/string_format.h"
#include "ui/lists/menu.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"

namespace {

NuString Fill(const char* pattern, const NuString& a, const NuString& b = NuString(), const NuString& c = NuString()) {
    return NuStringFormat(NuString(pattern)).AddString(a).AddString(b).AddString(c).ToString();
}

NuString IconCell(int32_t icon) {
    if (icon == -1)
        return NuString();
    return Fill("<img icon={0} align=center valign=center>", NuStdIconToText(icon));
}

// The row's markup shown without borders.
NuContentDataRef RowContent(const NuString& markup) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(markup);
    content.MakeUnique().SetBorder(0, 0);
    return content;
}

}  // namespace

NuMenuItem::NuMenuItem(const NuContentDataRef& content, int64_t value) : value(value), content(content) {}

NuMenuItem::NuMenuItem(const NuString& title, const NuString& description, int32_t icon, int64_t value)
    : value(value),
      content(RowContent(Fill("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                              "fillalpha=50 padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>",
                              IconCell(icon), title, description))) {}

NuMenuItem::~NuMenuItem() {
    SetSubMenu(nullptr, false);
    if (kind == kOwned)
        delete data;
    data = nullptr;
}

NuMenuItem* NuMenuItem::NuMenuItemWithIcon(const NuString& text, int32_t icon, int64_t value) {
    return new NuMenuItem(RowContent(Fill("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                                          "width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td><td "
                                          "valign=center>{1}</td></tr>",
                                          IconCell(icon), text)),
                          value);
}

NuMenuItem* NuMenuItem::NuMenuItemWithBitmap(const NuString& text, NuBitmap* bitmap, int64_t value) {
    auto* document = new NuSTML();
    try {
        document->SetText(Fill("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                               "fillalpha=50 padding=3><img number=0 align=center valign=center></td><td "
                               "valign=center>{0}</td></tr>",
                               text));
        document->AddImage(0, NuSTML::kImageBitmap, reinterpret_cast<uintptr_t>(bitmap));
    } catch (...) {
        delete document;
        throw;
    }
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTML(document);
    content.MakeUnique().SetBorder(0, 0);
    return new NuMenuItem(content, value);
}

void NuMenuItem::SetSubMenu(NuMenu* menu, bool owns) {
    if (ownsSubMenu_ && subMenu_ != menu)
        delete subMenu_;
    subMenu_ = menu;
    ownsSubMenu_ = menu != nullptr && owns;
}

NuString NuMenuItem::GetText() const { return content.IsNull() ? NuString() : content->GetShownText(content); }
