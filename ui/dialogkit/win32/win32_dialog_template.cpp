// DLGTEMPLATEEX: a header, the caption and the font, then one DLGITEMTEMPLATEEX per control, each
// on a DWORD boundary. Classes are given by their predefined atoms (the common controls' by their
// class names), texts in UTF-16.
#include "ui/dialogkit/win32/win32_dialog_template.h"

#include <cstring>

#include "ui/dialogkit/win32/win32_api.h"

namespace dialogkit::win32 {

namespace res = varnok::resources;

namespace {

class Writer {
public:
    void Word(std::uint16_t value) { Bytes(&value, sizeof value); }
    void Dword(std::uint32_t value) { Bytes(&value, sizeof value); }
    void Short(short value) { Bytes(&value, sizeof value); }
    void Byte(std::uint8_t value) { Bytes(&value, sizeof value); }
    void Text(std::string_view utf8) {
        std::wstring wide = Wide(utf8);
        for (wchar_t c : wide) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    void AlignDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    DialogTemplateBuffer Finish() {
        AlignDword();
        DialogTemplateBuffer buffer;
        buffer.words.resize(bytes_.size() / 4);
        std::memcpy(buffer.words.data(), bytes_.data(), bytes_.size());
        return buffer;
    }

private:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    std::vector<std::uint8_t> bytes_;
};

std::uint16_t ClassAtom(res::ControlKind kind) {
    switch (kind) {
        case res::ControlKind::Button: return 0x0080;
        case res::ControlKind::Edit: return 0x0081;
        case res::ControlKind::Static: return 0x0082;
        case res::ControlKind::ComboBox: return 0x0085;
        case res::ControlKind::ListView: return 0;  // no atom: named below
    }
    return 0x0082;
}

}  // namespace

DialogTemplateBuffer BuildDialogTemplate(const res::DialogTemplate& t) {
    Writer w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: the extended form
    w.Dword(0);      // helpID
    w.Dword(t.exStyle);
    w.Dword(t.style & ~res::WS_VISIBLE);
    w.Word(static_cast<std::uint16_t>(t.controls.size()));
    w.Short(t.x);
    w.Short(t.y);
    w.Short(t.cx);
    w.Short(t.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(t.caption);
    if (t.style & res::DS_SETFONT) {
        w.Word(static_cast<std::uint16_t>(t.fontPointSize));
        w.Word(FW_DONTCARE);  // the default weight
        w.Byte(0);            // not italic
        w.Byte(DEFAULT_CHARSET);
        w.Text(t.fontFace);
    }
    for (const res::ControlTemplate& control : t.controls) {
        w.AlignDword();
        w.Dword(0);  // helpID
        w.Dword(0);  // exStyle
        w.Dword(control.style | res::WS_CHILD | res::WS_VISIBLE);
        w.Short(control.x);
        w.Short(control.y);
        w.Short(control.cx);
        w.Short(control.cy);
        w.Dword(static_cast<std::uint32_t>(control.id));
        if (control.kind == res::ControlKind::ListView) {
            w.Text("SysListView32");  // WC_LISTVIEWW, registered by InitCommonControlsEx
        } else {
            w.Word(0xFFFF);
            w.Word(ClassAtom(control.kind));
        }
        w.Text(control.text);
        w.Word(0);  // no creation data
    }
    return w.Finish();
}

}  // namespace dialogkit::win32
