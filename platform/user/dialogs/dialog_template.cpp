// dialog_template.cpp - the bounds-checked reader of binary dialog
// templates; the layout is described in docs/resources.md.
#include "user/dialogs/dialog_template.h"

namespace platform::dialogs {

namespace {

// Reads little-endian fields from a byte range, failing (and staying
// failed) the first time a field would reach past the end.
class Reader {
public:
    // Keeps only a pointer, so the bytes must outlive the reader.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    size_t Left() const { return ok_ ? size_ - pos_ : 0; }

    uint32_t Byte() { return Take(1) ? data_[pos_ - 1] : 0; }
    // Take has already moved past the field, so its bytes lie just behind `pos_`: 34 12 reads as
    // 0x1234. A failed read gives 0, so the parser can read several fields and check Ok once.
    uint32_t Word() {
        if (!Take(2)) return 0;
        return data_[pos_ - 2] | (data_[pos_ - 1] << 8);
    }
    int SignedWord() { return static_cast<int16_t>(Word()); }
    uint32_t Dword() {
        // Two statements fix the order of the reads; inside one expression the compiler could take
        // the high half first.
        const uint32_t low = Word();
        const uint32_t high = Word();
        return low | (high << 16);
    }
    // A string: its bytes up to a 00 byte, which must be inside the data.
    std::string String() {
        if (!ok_) return {};
        for (size_t end = pos_; end < size_; ++end) {
            if (data_[end] == 0) {
                std::string text(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
                pos_ = end + 1;
                return text;
            }
        }
        ok_ = false;
        return {};
    }
    // The next byte without taking it (0 at the end, which also fails).
    uint32_t Peek() {
        if (!ok_ || pos_ >= size_) {
            ok_ = false;
            return 0;
        }
        return data_[pos_];
    }
    bool Bytes(size_t count, std::vector<uint8_t>* out) {
        if (!Take(count)) return false;
        out->assign(data_ + pos_ - count, data_ + pos_);
        return true;
    }

private:
    bool Take(size_t count) {
        // `pos_` stays at or below `size_`, so the subtraction cannot wrap, whereas `pos_ + count`
        // could for a huge count.
        if (!ok_ || count > size_ - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += count;
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

const char* PredefinedClassName(uint8_t code) {
    switch (code) {
        case 0x80: return "BUTTON";
        case 0x81: return "EDIT";
        case 0x82: return "STATIC";
        case 0x83: return "LISTBOX";
        case 0x84: return "SCROLLBAR";
        case 0x85: return "COMBOBOX";
        default: return "";
    }
}

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    Reader in(static_cast<const uint8_t*>(data), size);
    DialogTemplate result;
    result.style = in.Dword();
    const uint32_t count = in.Byte();
    result.x = in.SignedWord();
    result.y = in.SignedWord();
    result.cx = in.SignedWord();
    result.cy = in.SignedWord();
    // FF marks a menu given by number: FF 05 00 sets `menuId` to 5. Otherwise a string follows,
    // and a lone 00 means no menu.
    if (in.Peek() == 0xFF) {
        in.Byte();
        result.menuId = static_cast<int>(in.Word());
    } else {
        result.menu = in.String();
    }
    result.className = in.String();
    result.caption = in.String();
    // The font fields exist only with this style; reading them without it would eat the first
    // item's bytes.
    if (result.style & DS_SETFONT) {
        result.pointSize = static_cast<int>(in.Word());
        result.faceName = in.String();
    }
    if (!in.Ok()) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
        DialogItem item;
        item.x = in.SignedWord();
        item.y = in.SignedWord();
        item.cx = in.SignedWord();
        item.cy = in.SignedWord();
        item.id = static_cast<int16_t>(in.Word());
        item.style = in.Dword();
        const uint32_t classByte = in.Peek();
        if (classByte >= 0x80) {
            in.Byte();
            item.className = PredefinedClassName(static_cast<uint8_t>(classByte));
            // An unknown code such as 0x86 has no class name, so the whole template is refused.
            if (item.className.empty()) return std::nullopt;
        } else {
            item.className = in.String();
            // An empty name also covers a string that ran past the end.
            if (item.className.empty()) return std::nullopt;
        }
        if (in.Peek() == 0xFF) {
            in.Byte();
            item.iconOrdinal = static_cast<int>(in.Word());
        } else {
            item.text = in.String();
        }
        const uint32_t extra = in.Byte();
        if (extra > 0) in.Bytes(extra, &item.extra);
        // Checked per item, so a count larger than the data holds stops at the first incomplete
        // item.
        if (!in.Ok()) return std::nullopt;
        result.items.push_back(std::move(item));
    }
    // Bytes after the last item are ignored, which lets DialogBoxIndirectParam pass an upper bound
    // as the size.
    return result;
}

}  // namespace platform::dialogs
