// text.cpp - fonts on DCs, text output and measurement, and DrawText.
//
// Text is drawn one bit per pixel from the bitmap faces of gdi/fonts, in the
// text colour; in OPAQUE mode the character cells are filled with the
// background colour first. ExtTextOut with ETO_OPAQUE fills its rectangle
// with the background colour whatever the mode, with or without text: the
// classic fast solid fill.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/painter.h"
#include "gdi/rect_math.h"

namespace platform::gdi {

namespace {

// Glyphs are indexed by the character code itself, not by its distance from firstChar. A code
// outside firstChar..lastChar is drawn and measured as defaultChar, so measuring and drawing
// agree.
const fonts::Glyph& GlyphOf(const fonts::Face& face, unsigned char c) {
    if (c < face.firstChar || c > face.lastChar) c = face.defaultChar;
    return face.glyphs[c];
}

int Advance(const fonts::Face& face, unsigned char c) { return GlyphOf(face, c).advance; }

// A dx array replaces the face's own advances, one entry per character, so it must hold at least
// count entries. A count of zero gives width 0.
int Extent(const fonts::Face& face, const char* text, int count, const int* dx = nullptr) {
    int width = 0;
    for (int i = 0; i < count; ++i) width += dx ? dx[i] : Advance(face, static_cast<unsigned char>(text[i]));
    return width;
}

// Draws a run of text with its cell's top-left at (left, top) in surface
// coordinates.
void DrawRun(const DCObject& dc, Painter& painter, int left, int top, const char* text, int count, const int* dx,
             bool opaqueCells) {
    const fonts::Face& face = FaceOf(dc);
    int width = Extent(face, text, count, dx);
    // The background of the whole run goes down before the first glyph. Filling cell by cell would
    // erase any part of a glyph that reaches into its neighbour's cell.
    if (opaqueCells)
        painter.FillRect(RECT{left, top, left + width, top + face.height}, painter.MakeInk(dc.state.bkColour));
    Ink ink = painter.MakeInk(dc.state.textColour);
    int pen = left;
    for (int i = 0; i < count; ++i) {
        const fonts::Glyph& g = GlyphOf(face, static_cast<unsigned char>(text[i]));
        // A glyph without rows or width, such as a blank may be, paints nothing but still moves
        // the pen below.
        if (g.rows && g.width > 0) {
            // Each row starts on a whole byte: a glyph 9 pixels wide takes 2 bytes per row.
            const int stride = (g.width + 7) / 8;
            for (int y = 0; y < g.height; ++y) {
                const uint8_t* bits = g.rows + y * stride;
                const int py = top + g.top + y;
                // Runs of set bits become spans.
                int x = 0;
                while (x < g.width) {
                    // The highest bit of a byte is its leftmost pixel. For x = 10 this tests byte
                    // 1 with mask 0x20.
                    if (!(bits[x >> 3] & (0x80 >> (x & 7)))) {
                        ++x;
                        continue;
                    }
                    int start = x;
                    while (x < g.width && (bits[x >> 3] & (0x80 >> (x & 7)))) ++x;
                    // x now stands on the first clear column after the run, so a row byte of 0x70
                    // gives one span from 1 to 4.
                    painter.FillSpan(py, pen + g.left + start, pen + g.left + x, ink);
                }
            }
        }
        pen += dx ? dx[i] : g.advance;
    }
    // Underline and strikeout come from the selected font's log, not from the face, and run the
    // full width including gaps made by dx. With an ascent of 12 the strikeout lies 8 rows below
    // the top.
    if (FontObject* font = FontOf(dc.state.font)) {
        if (font->log.lfUnderline) painter.FillSpan(top + face.ascent + 1, left, left + width, ink);
        if (font->log.lfStrikeOut) painter.FillSpan(top + face.ascent - face.ascent / 3, left, left + width, ink);
    }
}

// Common body of TextOut and ExtTextOut. The order matters: the opaque rectangle is filled first,
// then the clip is narrowed, the text placed by its alignment and drawn, and last the current
// position is moved. It fails only when the DC or its target surface is absent.
BOOL TextOutImpl(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count, const int* dx) {
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target) return FALSE;
    if (!text) count = 0;
    const POINT off = dc->Offset();
    Region clip = dc->EffectiveClip();
    RECT box{};
    // The rectangle is put in order and moved by the DC's offset, so that it shares surface
    // coordinates with the clip it is intersected with later.
    if (rect) box = RectOffset(RectOrdered(*rect), off);
    // This stands before the test for an empty count, so a call without text still fills its
    // rectangle.
    if (rect && (options & ETO_OPAQUE)) {
        Painter painter(*target, clip);
        painter.FillRect(box, painter.MakeInk(dc->state.bkColour));
    }
    if (count <= 0) return TRUE;
    if (rect && (options & ETO_CLIPPED)) clip = clip.Intersect(box);
    const fonts::Face& face = FaceOf(*dc);
    const UINT align = dc->state.textAlign;
    const bool updateCP = align & TA_UPDATECP;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts from the DC's current
    // position.
    if (updateCP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    const int width = Extent(face, text, count, dx);
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared and centre is tested
    // first; a plain bit test would take right-aligned text for centred. TA_BASELINE and TA_BOTTOM
    // below are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - face.ascent;
    else if (align & TA_BOTTOM)
        top = y - face.height;
    Painter painter(*target, clip);
    DrawRun(*dc, painter, left + off.x, top + off.y, text, count, dx, dc->state.bkMode == OPAQUE);
    // The position stays in the DC's own coordinates, without the offset. From x = 100 with a
    // width of 30, left-aligned text moves it to 130 and right-aligned text to 70; centred text
    // leaves it alone.
    if (updateCP) {
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            dc->state.position.x = x - width;
        } else {
            dc->state.position.x = x + width;
        }
    }
    return TRUE;
}

// One line of DrawText after the & prefixes are taken out.
struct TextLine {
    std::string text;
    int underline = -1;  // index of the character to underline
};

// Takes out each single & and remembers where the next character lands in the output: "Save &As"
// becomes "Save As" with underline 5. A doubled && yields one & without an underline, a lone & at
// the end is kept, and the last of several prefixes wins.
TextLine StripPrefixes(const char* text, int count, bool prefixes) {
    TextLine line;
    for (int i = 0; i < count; ++i) {
        if (prefixes && text[i] == '&' && i + 1 < count) {
            ++i;
            if (text[i] != '&') line.underline = static_cast<int>(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

std::string ExpandTabs(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Stops lie every 8 characters, counted in characters and not pixels. At least one blank
        // is added, so a tab after "ab" adds 6 and a tab already on a stop adds 8.
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

// Breaks a paragraph at blanks so that each line fits `width`; a word wider
// than the line stands alone on its line.
std::vector<TextLine> Wrap(const fonts::Face& face, const TextLine& paragraph, int width) {
    std::vector<TextLine> lines;
    const std::string& s = paragraph.text;
    size_t start = 0;
    while (true) {
        size_t end = start;  // end of what fits so far
        size_t scan = start;
        // Each pass takes the blanks before a word together with the word, and measures from the
        // start of the line. At 10 pixels a character and a width of 50, "aaa" fits but "aaa bbb"
        // needs 70, so the line ends after "aaa".
        while (scan < s.size()) {
            size_t wordEnd = scan;
            while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
            int w = Extent(face, s.data() + start, static_cast<int>(wordEnd - start));
            // The test end > start lets the first word through however wide it is. Without it an
            // overlong word would never be consumed and the outer loop would not end.
            if (w > width && end > start) break;
            end = wordEnd;
            scan = wordEnd;
            if (w > width) break;
        }
        TextLine line;
        line.text = s.substr(start, end - start);
        while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        // Only the line that holds the marked character gets the underline, with its index counted
        // from that line's start.
        if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(end))
            line.underline = paragraph.underline - static_cast<int>(start);
        // The line is stored before the test for the end of the text, so an empty paragraph still
        // yields one empty line and keeps its height.
        lines.push_back(line);
        start = end;
        while (start < s.size() && s[start] == ' ') ++start;
        if (start >= s.size()) break;
    }
    return lines;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
    ApiCall call("ExtTextOut");
    // The cap keeps the unsigned count positive when it becomes an int.
    int n = text ? static_cast<int>(std::min<UINT>(count, 0x7FFF)) : 0;
    call.Handle(hdc).Arg(x).Arg(y).Arg(options).Rect(rect).Text(text, n).Arg(count);
    return call.Return(TextOutImpl(hdc, x, y, options, rect, text, n, dx));
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    ApiCall call("TextOut");
    // A negative count means no text here; unlike DrawText, it does not ask for the length to be
    // found.
    int n = text ? std::max(0, count) : 0;
    call.Handle(hdc).Arg(x).Arg(y).Text(text, n).Arg(count);
    return call.Return(TextOutImpl(hdc, x, y, 0, nullptr, text, n, nullptr));
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    ApiCall call("GetTextExtent");
    int n = text ? std::max(0, count) : 0;
    call.Handle(hdc).Text(text, n).Arg(count);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(DWORD{0});
    const fonts::Face& face = FaceOf(*dc);
    // Width goes in the low word and height in the high word: 50 by 16 gives 0x00100032.
    return call.Return(static_cast<DWORD>(MAKELONG(Extent(face, text, n), face.height)));
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    ApiCall call("GetTextExtentPoint");
    int n = text ? std::max(0, count) : 0;
    call.Handle(hdc).Text(text, n).Arg(count);
    DCObject* dc = DCOf(hdc);
    // On failure the caller's size is left untouched. Empty text succeeds, with width 0 and the
    // full face height.
    if (!dc || !size) return call.Return(FALSE);
    const fonts::Face& face = FaceOf(*dc);
    *size = {Extent(face, text, n), face.height};
    return call.Return(TRUE);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    ApiCall call("GetTextMetrics");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    if (!dc || !metrics) return call.Return(FALSE);
    const fonts::Face& face = FaceOf(*dc);
    FontObject* font = FontOf(dc->state.font);
    TEXTMETRIC tm{};
    tm.tmHeight = face.height;
    tm.tmAscent = face.ascent;
    tm.tmDescent = face.descent;
    tm.tmInternalLeading = face.internalLeading;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = face.averageWidth;
    tm.tmMaxCharWidth = face.maxWidth;
    tm.tmWeight = face.weight;
    // Sizes describe the bitmap face actually used, while these three flags repeat what the font's
    // log asked for; without a font object they are 0.
    tm.tmItalic = font ? font->log.lfItalic : 0;
    tm.tmUnderlined = font ? font->log.lfUnderline : 0;
    tm.tmStruckOut = font ? font->log.lfStrikeOut : 0;
    tm.tmFirstChar = face.firstChar;
    tm.tmLastChar = face.lastChar;
    tm.tmDefaultChar = face.defaultChar;
    tm.tmBreakChar = ' ';
    // The low bit set means a proportional face in the classic structure.
    tm.tmPitchAndFamily = FF_SWISS | 1;
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    *metrics = tm;
    return call.Return(TRUE);
}

int GetTextFace(HDC hdc, int size, LPSTR face) {
    ApiCall call("GetTextFace");
    call.Handle(hdc).Arg(size);
    DCObject* dc = DCOf(hdc);
    if (!dc || !face || size <= 0) return call.Return(0);
    FontObject* font = FontOf(dc->state.font);
    const char* name = font && font->log.lfFaceName[0] ? font->log.lfFaceName : "System";
    // One byte is kept back for the terminator, which the result does not count: a size of 4 with
    // "System" stores "Sys" and returns 3.
    int n = std::min(static_cast<int>(std::strlen(name)), size - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = 0;
    return call.Return(n);
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    ApiCall call("DrawText");
    int n = !text ? 0 : count < 0 ? static_cast<int>(std::strlen(text)) : count;
    call.Handle(hdc).Text(text, n).Arg(count).Rect(rect).Arg(format);
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return call.Return(0);
    const fonts::Face& face = FaceOf(*dc);
    const bool prefixes = !(format & DT_NOPREFIX);
    const int boxWidth = rect->right - rect->left;

    // Paragraphs (one for a single line), prefixes, tabs, then wrapping.
    std::vector<TextLine> lines;
    // Prefixes go before tabs are expanded, so a removed & takes up no column. Wrapping comes last
    // because it measures the final characters.
    auto addParagraph = [&](const char* p, int length) {
        TextLine para = StripPrefixes(p, length, prefixes);
        if (format & DT_EXPANDTABS) para.text = ExpandTabs(para.text);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (TextLine& l : Wrap(face, para, boxWidth)) lines.push_back(l);
        } else {
            lines.push_back(para);
        }
    };
    if (format & DT_SINGLELINE) {
        addParagraph(text ? text : "", n);
    } else {
        int start = 0;
        // The loop runs to i == n to close the last paragraph, and tests that first so text[n] is
        // not read. "\r\n" counts as one break, and a break at the very end adds an empty line.
        for (int i = 0; i <= n; ++i) {
            if (i == n || text[i] == '\n' || text[i] == '\r') {
                addParagraph(text + start, i - start);
                if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
    }
    const int lineHeight = face.height;
    const int total = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    // Vertical placement applies to single lines only: a 16-pixel line centred in a 40-pixel box
    // starts 12 below its top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    // Measuring returns before the surface is looked up, so it draws nothing. Left and top stay
    // put; right and bottom are rewritten to fit the text.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, Extent(face, l.text.data(), int(l.text.size())));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return call.Return(total);
    }
    Surface* target = dc->Target();
    if (!target) return call.Return(0);
    const POINT off = dc->Offset();
    Region clip = dc->EffectiveClip();
    if (!(format & DT_NOCLIP)) clip = clip.Intersect(RectOffset(RectOrdered(*rect), off));
    Painter painter(*target, clip);
    Ink ink = painter.MakeInk(dc->state.textColour);
    int y = top;
    for (const TextLine& l : lines) {
        int width = Extent(face, l.text.data(), static_cast<int>(l.text.size()));
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        DrawRun(*dc, painter, x + off.x, y + off.y, l.text.data(), static_cast<int>(l.text.size()), nullptr,
                dc->state.bkMode == OPAQUE);
        // DrawRun underlines whole runs only, so the prefix mark is painted here, shifted by the
        // width of the characters before it.
        if (l.underline >= 0) {
            int ux = x + Extent(face, l.text.data(), l.underline);
            int uw = Advance(face, static_cast<unsigned char>(l.text[static_cast<size_t>(l.underline)]));
            painter.FillSpan(y + off.y + face.ascent + 1, ux + off.x, ux + off.x + uw, ink);
        }
        y += lineHeight;
    }
    // Measured from the rectangle's top, so the shift of DT_VCENTER or DT_BOTTOM is included: 12 +
    // 16 = 28 in the example above.
    return call.Return(y - rect->top);
}
