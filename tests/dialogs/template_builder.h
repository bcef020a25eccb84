// template_builder.h - builds dialog templates in the resource format for
// tests (docs/resources.md), so that each test states its dialog in a few
// lines.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Turns a dialog described in calls into the bytes of a dialog template resource. Each item is
// encoded as soon as it is added and kept in call order; Bytes then writes the header, with the
// item count, and appends the items. Numbers go low byte first, strings end in a zero byte, and
// nothing is padded or aligned. Values are not checked, so a test can also build a template that
// the reader must refuse. Bytes changes nothing and may be called again after more items.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption, int pointSize = 0,
                    const std::string& face = "")
        : style_(style), x_(x), y_(y), cx_(cx), cy_(cy), caption_(caption), pointSize_(pointSize), face_(face) {}

    void MenuId(int id) { menuId_ = id; }

    // An item of a predefined class (0x80 BUTTON ... 0x85 COMBOBOX).
    void Item(int x, int y, int cx, int cy, int id, DWORD style, uint8_t classCode, const std::string& text,
              std::vector<uint8_t> extra = {}) {
        std::vector<uint8_t> item = ItemHead(x, y, cx, cy, id, style);
        item.push_back(classCode);
        Text(&item, text);
        // The count of extra bytes is a single byte, so `extra` may hold 255 at most.
        item.push_back(static_cast<uint8_t>(extra.size()));
        item.insert(item.end(), extra.begin(), extra.end());
        items_.push_back(item);
    }
    // An item of a class named by a string.
    void Item(int x, int y, int cx, int cy, int id, DWORD style, const std::string& className,
              const std::string& text) {
        std::vector<uint8_t> item = ItemHead(x, y, cx, cy, id, style);
        // The name takes the place of the one-byte class code: "MyButton" fills nine bytes with
        // its ending zero.
        Text(&item, className);
        Text(&item, text);
        item.push_back(0);
        items_.push_back(item);
    }
    // A static whose text names an icon resource by number.
    void IconItem(int x, int y, int cx, int cy, int id, DWORD style, int icon) {
        std::vector<uint8_t> item = ItemHead(x, y, cx, cy, id, style);
        item.push_back(0x82);
        // 0xFF where the text would begin says that a number follows, with no ending zero: icon
        // 100 becomes FF 64 00.
        item.push_back(0xFF);
        Word(&item, icon);
        item.push_back(0);
        items_.push_back(item);
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        Dword(&out, style_);
        // One byte holds the count, so a template can have at most 255 items.
        out.push_back(static_cast<uint8_t>(items_.size()));
        Word(&out, x_);
        Word(&out, y_);
        Word(&out, cx_);
        Word(&out, cy_);
        // Menu 7 is written as FF 07 00, and a lone zero byte stands for no menu. Menu number 0
        // therefore cannot be asked for.
        if (menuId_ != 0) {
            out.push_back(0xFF);
            Word(&out, menuId_);
        } else {
            out.push_back(0);
        }
        out.push_back(0);  // the platform's dialog class
        Text(&out, caption_);
        // These two fields exist only when the style has DS_SETFONT. Written without it, they
        // would be read as the start of the first item.
        if (style_ & DS_SETFONT) {
            Word(&out, pointSize_);
            Text(&out, face_);
        }
        for (const auto& item : items_) out.insert(out.end(), item.begin(), item.end());
        return out;
    }

private:
    // Keeps the low 16 bits, low byte first: 300 becomes 2C 01, and the id -1 becomes FF FF.
    static void Word(std::vector<uint8_t>* out, int value) {
        out->push_back(static_cast<uint8_t>(value & 0xFF));
        out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    static void Dword(std::vector<uint8_t>* out, DWORD value) {
        Word(out, static_cast<int>(value & 0xFFFF));
        Word(out, static_cast<int>(value >> 16));
    }
    static void Text(std::vector<uint8_t>* out, const std::string& text) {
        out->insert(out->end(), text.begin(), text.end());
        out->push_back(0);
    }
    // The 14 bytes that every form of item starts with: five words and the style.
    static std::vector<uint8_t> ItemHead(int x, int y, int cx, int cy, int id, DWORD style) {
        std::vector<uint8_t> item;
        Word(&item, x);
        Word(&item, y);
        Word(&item, cx);
        Word(&item, cy);
        Word(&item, id);
        Dword(&item, style);
        return item;
    }

    DWORD style_;
    int x_, y_, cx_, cy_;
    std::string caption_;
    int pointSize_;
    std::string face_;
    int menuId_ = 0;
    std::vector<std::vector<uint8_t>> items_;
};

}  // namespace testsupport
