// controls_common.cpp - the helpers every control class shares: parent
// notifications, WM_CTLCOLOR, fonts, text layout and the classic 3-D look.
#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "gdi/gdi_objects.h"
#include "user/dialogs/controls.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace fonts = gdi::fonts;

// The send is synchronous, so the parent's handler has finished when this returns. That handler
// may have changed or destroyed the control, so a caller should check before using its window
// again.
void Notify(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (parent == 0) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

COLORREF SysColour(int index) { return GetSysColor(index); }

namespace {

// Stock brushes stand for the usual classic colours, so that default
// colours never create an object that someone would have to delete.
HBRUSH StockBrushFor(COLORREF colour) {
    // The match is exact: a shade one step away from these four gives 0, and the caller has to
    // choose a substitute.
    if (colour == RGB(255, 255, 255)) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (colour == RGB(192, 192, 192)) return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    if (colour == RGB(128, 128, 128)) return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    if (colour == RGB(0, 0, 0)) return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return 0;
}

std::map<HWND, HFONT>& FontTable() {
    // A local static is built on first use, so the table is ready whichever file asks first during
    // start-up.
    static std::map<HWND, HFONT> table;
    return table;
}

}  // namespace

// Both text colours are set in hdc as well as a brush being chosen. The result is a stock brush in
// either case, white standing in when StockBrushFor has no match.
HBRUSH DefaultControlColours(HDC hdc, int type) {
    const COLORREF back = type == CTLCOLOR_SCROLLBAR ? SysColour(COLOR_SCROLLBAR) : SysColour(COLOR_WINDOW);
    SetTextColor(hdc, SysColour(COLOR_WINDOWTEXT));
    SetBkColor(hdc, back);
    HBRUSH brush = StockBrushFor(back);
    return brush != 0 ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

HBRUSH ControlColours(HWND control, HDC hdc, int type) {
    const HWND parent = GetParent(control);
    HBRUSH brush = 0;
    // The parent may set its own text colours in hdc while answering. They last only if it also
    // returns a brush: on 0 the defaults below overwrite them.
    if (parent != 0) brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, hdc, MAKELPARAM(control, type)));
    if (brush == 0) brush = DefaultControlColours(hdc, type);
    return brush;
}

HFONT FontOf(HWND hwnd) {
    // find is used rather than indexing, because indexing would add an entry for each window
    // merely asked about.
    auto it = FontTable().find(hwnd);
    return it == FontTable().end() ? 0 : it->second;
}
void ForgetAllFonts() { FontTable().clear(); }

// Only the handle is noted and nothing here deletes the font, so whoever made it still owns it.
// Storing 0 reads back the same as having no entry.
void SetFontOf(HWND hwnd, HFONT font) { FontTable()[hwnd] = font; }
void ForgetFont(HWND hwnd) { FontTable().erase(hwnd); }

// The return value means something only when *handled is true; otherwise the caller goes on to its
// own handling of the message.
LRESULT CommonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (msg) {
        case WM_SETFONT:
            SetFontOf(hwnd, static_cast<HFONT>(wParam));
            // The low word of lParam is the sender's redraw flag. The dialog manager passes FALSE
            // while it builds its controls, which avoids a repaint for each one.
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return FontOf(hwnd);
        // Non-zero tells the system the background is dealt with, so it is not cleared before the
        // control paints over it.
        case WM_ERASEBKGND: return 1;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        default: *handled = false; return 0;
    }
}

void ShowFocus(HWND hwnd, bool* focused, bool gained) {
    *focused = gained;
    // The flag is already updated here, so anything this call sets off that reads it sees the new
    // state.
    if (gained) ControlFocused(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

std::string CreationText(LPARAM lParam) {
    const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // A std::string must not be built from a null pointer, so a missing structure or name becomes
    // "".
    return create != nullptr && create->lpszName != nullptr ? create->lpszName : "";
}

const fonts::Face& FaceOfFont(HFONT font) {
    LOGFONT logical{};
    // Only a completely filled LOGFONT is used. A handle that yields anything else falls through
    // to the bold System face, as 0 does.
    if (font != 0 && GetObject(font, sizeof logical, &logical) == static_cast<int>(sizeof logical)) {
        // A name that fills the whole array would have no terminator, and Match reads it as a C
        // string.
        logical.lfFaceName[LF_FACESIZE - 1] = '\0';
        return fonts::Match(logical.lfFaceName, logical.lfHeight, logical.lfWeight);
    }
    return fonts::Match("System", 0, FW_BOLD);
}

// ---- Text --------------------------------------------------------------------

namespace {

int Advance(const fonts::Face& face, unsigned char code) {
    const fonts::Glyph& glyph = face.glyphs[code];
    // A zero advance marks a character the face lacks, so it is measured as the default character.
    // A space keeps its own advance whatever it is.
    if (glyph.advance > 0 || code == ' ') return glyph.advance;
    return face.glyphs[face.defaultChar].advance;
}

}  // namespace

int TextWidth(const fonts::Face& face, std::string_view text) {
    int width = 0;
    // The cast matters where char is signed: a character above 0x7F would otherwise become a
    // negative index into the glyph table.
    for (const char c : text) width += Advance(face, static_cast<unsigned char>(c));
    return width;
}

// "Save &As" gives "Save As" with underline 5, and "R&&D" gives "R&D" with -1. Only the first
// marker counts, so "&A&B" gives "AB" with 0. An & at the very end has nothing to mark and stays
// in the text.
std::string StripPrefix(std::string_view text, int* underline) {
    std::string shown;
    int mark = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && mark < 0) mark = static_cast<int>(shown.size());
        }
        shown += text[i];
    }
    if (underline != nullptr) *underline = mark;
    return shown;
}

int MnemonicOf(std::string_view text) {
    int mark = -1;
    const std::string shown = StripPrefix(text, &mark);
    if (mark < 0) return 0;
    // The index is valid because StripPrefix records a mark only just before appending that
    // character. MnemonicTarget lowers the typed key too, so the two compare equal.
    return std::tolower(static_cast<unsigned char>(shown[static_cast<size_t>(mark)]));
}

// There is at least one line in the result: empty text gives one empty line, and a final "\n" adds
// an empty line after it.
std::vector<std::string> WrapText(const fonts::Face& face, std::string_view text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Text with "\r\n" line ends would otherwise keep a stray carriage return that is measured
        // and drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (width <= 0) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy word wrap: take words while they fit; break a word that
            // alone is wider than the line.
            std::string line;
            size_t i = 0;
            bool any = false;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', i);
                if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
                const std::string_view word = paragraph.substr(i, wordEnd - i);
                // Runs of spaces inside a line survive, since each extra space counts as an empty
                // word. At the start of a line they vanish, because joining an empty word to an
                // empty line leaves it empty.
                const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (TextWidth(face, candidate) <= width || (line.empty() && word.empty())) {
                    line = candidate;
                } else if (!line.empty()) {
                    lines.push_back(line);
                    any = true;
                    line.clear();
                    // i has not moved, so the same word is tried again on an empty line. With room
                    // for five equal characters, "ab cdef" becomes "ab" and "cdef".
                    continue;  // the word starts the next line
                } else {
                    // One word too wide: break it where it stops fitting.
                    size_t fit = 1;
                    while (fit < word.size() && TextWidth(face, word.substr(0, fit + 1)) <= width) ++fit;
                    // fit starts at 1, so at least one character is taken even if it is wider than
                    // the line; without that the loop would never end. With room for three equal
                    // characters, "abcdefg" gives "abc" and "def", and "g" may share its line with
                    // the next word.
                    lines.emplace_back(word.substr(0, fit));
                    any = true;
                    i += fit;
                    continue;
                }
                i = wordEnd + 1;
            }
            // any tells a blank paragraph, which must still produce an empty line, from one whose
            // text has already been pushed.
            if (!line.empty() || !any) lines.push_back(line);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void DrawLine(HDC hdc, const fonts::Face& face, int x, int y, std::string_view text, int underline) {
    if (!text.empty()) {
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        // The length is passed explicitly because a string_view need not be null-terminated.
        TextOut(hdc, x, y, text.data(), static_cast<int>(text.size()));
        SetBkMode(hdc, oldMode);
    }
    if (underline >= 0 && static_cast<size_t>(underline) < text.size()) {
        const int left = x + TextWidth(face, text.substr(0, static_cast<size_t>(underline)));
        const int width = Advance(face, static_cast<unsigned char>(text[static_cast<size_t>(underline)]));
        const int lineY = y + face.ascent + 1;
        // The line stops one pixel short of the advance to keep it off the next character: an
        // advance of 7 draws 6 pixels. It is at least one pixel wide.
        Fill(hdc, left, lineY, left + (width > 1 ? width - 1 : 1), lineY + 1, GetTextColor(hdc));
    }
}

void DrawDisabledLine(HDC hdc, const fonts::Face& face, int x, int y, std::string_view text, int underline) {
    gdi::DCObject* dc = gdi::DCOf(hdc);
    gdi::Surface* target = dc ? dc->Target() : nullptr;
    if (!target || target->depth != 1 || text.empty()) {
        DrawLine(hdc, face, x, y, text, underline);
        return;
    }
    // The cell the line can touch, with room for overhangs and the
    // underline, on the surface.
    const POINT offset = dc->Offset();
    const int slack = face.height / 2 + 2;
    // The rectangle is in surface coordinates, hence the DC offset, and is clipped to the surface
    // so that the row copies below stay in bounds.
    RECT cell{std::max(0, offset.x + x - slack), std::max(0, offset.y + y),
              std::min(target->width, offset.x + x + TextWidth(face, text) + slack),
              std::min(target->height, offset.y + y + face.height + 2)};
    if (cell.left >= cell.right || cell.top >= cell.bottom) {
        DrawLine(hdc, face, x, y, text, underline);
        return;
    }
    const int w = cell.right - cell.left;
    // Rows hold one 32-bit value per pixel even at depth 1, so pixels are saved and restored by
    // plain index. The copy has to be taken before DrawLine changes them.
    std::vector<uint32_t> before(static_cast<size_t>(w) * (cell.bottom - cell.top));
    for (int py = cell.top; py < cell.bottom; ++py)
        std::copy_n(target->Row(py) + cell.left, w, before.begin() + static_cast<ptrdiff_t>(py - cell.top) * w);
    DrawLine(hdc, face, x, y, text, underline);
    // Pixels whose surface x + y is odd get their old value back. With cell.left 10, row 5 starts
    // at px 0 (10 + 5) and row 4 at px 1 (11 + 4). Counting from the surface rather than the cell
    // keeps the pattern aligned between neighbouring texts.
    for (int py = cell.top; py < cell.bottom; ++py) {
        uint32_t* row = target->Row(py) + cell.left;
        const uint32_t* was = before.data() + static_cast<ptrdiff_t>(py - cell.top) * w;
        for (int px = (cell.left + py + 1) & 1; px < w; px += 2) row[px] = was[px];
    }
}

// ---- Drawing -------------------------------------------------------------------

void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF colour) {
    // Right and bottom are exclusive, so an empty or inverted rectangle draws nothing.
    if (right <= left || bottom <= top) return;
    RECT rect{left, top, right, bottom};
    const COLORREF old = SetBkColor(hdc, colour);
    // An opaque ExtTextOut without text paints the rectangle in the background colour, so no brush
    // has to be created and deleted.
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(hdc, old);
}

void Fill(HDC hdc, const RECT& rect, COLORREF colour) {
    Fill(hdc, rect.left, rect.top, rect.right, rect.bottom, colour);
}

void Frame(HDC hdc, const RECT& r, COLORREF colour) {
    Fill(hdc, r.left, r.top, r.right, r.top + 1, colour);
    Fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, colour);
    Fill(hdc, r.left, r.top, r.left + 1, r.bottom, colour);
    Fill(hdc, r.right - 1, r.top, r.right, r.bottom, colour);
}

void FocusFrame(HDC hdc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // With left 10 and right 15 the dots fall at 10, 12 and 14.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(hdc, x, r.top, colour);
        SetPixel(hdc, x, r.bottom - 1, colour);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(hdc, r.left, y, colour);
        SetPixel(hdc, r.right - 1, y, colour);
    }
}

void RaisedBox(HDC hdc, const RECT& r, bool pressed, bool rounded, int frameWidth) {
    const COLORREF frame = SysColour(COLOR_WINDOWFRAME);
    const COLORREF face = SysColour(COLOR_BTNFACE);
    const COLORREF shadow = SysColour(COLOR_BTNSHADOW);
    const COLORREF light = SysColour(COLOR_BTNHIGHLIGHT);
    // The frame: one or two pixels of black, the corner pixels left out
    // so that the button looks rounded.
    for (int i = 0; i < frameWidth; ++i) {
        // Only the outermost ring loses its corner pixels; a second ring is drawn whole.
        const int cut = (rounded && i == 0) ? 1 : 0;
        Fill(hdc, r.left + cut + i, r.top + i, r.right - cut - i, r.top + i + 1, frame);
        Fill(hdc, r.left + cut + i, r.bottom - 1 - i, r.right - cut - i, r.bottom - i, frame);
        Fill(hdc, r.left + i, r.top + cut + i, r.left + i + 1, r.bottom - cut - i, frame);
        Fill(hdc, r.right - 1 - i, r.top + cut + i, r.right - i, r.bottom - cut - i, frame);
    }
    const RECT in{r.left + frameWidth, r.top + frameWidth, r.right - frameWidth, r.bottom - frameWidth};
    Fill(hdc, in, face);
    if (pressed) {
        // Pressed: a one-pixel shadow along the top and left only.
        Fill(hdc, in.left, in.top, in.right, in.top + 1, shadow);
        Fill(hdc, in.left, in.top, in.left + 1, in.bottom, shadow);
        return;
    }
    // Raised: two pixels of highlight top and left, two of shadow bottom and right.
    for (int i = 0; i < 2; ++i) {
        // Each pass is one pixel shorter, so highlight and shadow meet on a diagonal. The pixels
        // on it at the top right and bottom left belong to neither and keep the face colour.
        Fill(hdc, in.left, in.top + i, in.right - 1 - i, in.top + i + 1, light);
        Fill(hdc, in.left + i, in.top, in.left + i + 1, in.bottom - 1 - i, light);
        Fill(hdc, in.left + 1 + i, in.bottom - 1 - i, in.right, in.bottom - i, shadow);
        Fill(hdc, in.right - 1 - i, in.top + 1 + i, in.right - i, in.bottom, shadow);
    }
}

void Arrow(HDC hdc, const RECT& r, int direction, COLORREF colour) {
    const int size = 4;  // rows of the triangle
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // The rectangle only supplies the centre; the size is fixed. Pointing up around (10, 10), rows
    // 8 to 11 are 1, 3, 5 and 7 pixels wide. Down reverses that order, and left and right do the
    // same by columns.
    for (int i = 0; i < size; ++i) {
        switch (direction) {
            case 0: Fill(hdc, cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i, colour); break;
            case 1: Fill(hdc, cx - (size - 1 - i), cy - 2 + i, cx + (size - 1 - i) + 1, cy - 1 + i, colour); break;
            case 2: Fill(hdc, cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1, colour); break;
            default: Fill(hdc, cx - 2 + i, cy - (size - 1 - i), cx - 1 + i, cy + (size - 1 - i) + 1, colour); break;
        }
    }
}

}  // namespace platform::dialogs
