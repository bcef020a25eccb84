// dialog_template.h - the dialog template as the resource table holds it
// (docs/resources.md), parsed into a plain description.
//
// The parser is the one place that reads template bytes. It checks every
// field against the end of the data and refuses a truncated or malformed
// template, so that DialogBox can return -1 instead of reading past the end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::dialogs {

struct DialogItem {
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units (pixels for built-in boxes)
    int id = 0;
    DWORD style = 0;
    std::string className;  // "BUTTON", "EDIT" ... or a registered name
    std::string text;
    int iconOrdinal = -1;        // the text named a resource by number
    std::vector<uint8_t> extra;  // creation data passed to WM_CREATE
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;  // empty: none
    int menuId = 0;
    std::string className;  // empty: the platform's dialog class
    std::string caption;
    int pointSize = 0;  // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};

// Parses `size` bytes of template data. nullopt for data that is short,
// ends inside a field or string, or declares more than it holds.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size);

// The class name a one-byte class code of an item stands for ("" if none).
const char* PredefinedClassName(uint8_t code);

}  // namespace platform::dialogs
