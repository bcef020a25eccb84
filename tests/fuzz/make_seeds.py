#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (corpus/NAME/*): small inputs of
our own that reach the main paths of each reader. Run it again after
changing it; the files it writes are kept in the repository."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def provider_strings(*parts):
    """Parts as the targets read them (fuzz_support.h):
    a backslash doubled, a backslash and another byte ending each part."""
    out = b""
    for part in parts:
        out += part.replace(b"\\", b"\\\\") + b"\\;"
    return out


def bmp_1x1():
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0)
    pixels = bytes([0, 0, 255, 0])
    return b"BM" + struct.pack("<IHHI", 14 + 40 + 4, 0, 0, 14 + 40) + info + pixels


def icon_1x1(kind):
    info = struct.pack("<IiiHHIIiiII", 40, 1, 2, 1, 24, 0, 8, 0, 0, 0, 0)
    image = info + bytes([255, 255, 255, 0]) + bytes(4)
    entry = bytes([1, 1, 0, 0]) + struct.pack("<HHII", 0 if kind == 2 else 1, 0 if kind == 2 else 24, len(image), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def wave(channels, rate, bits, frames):
    block = channels * bits // 8
    samples = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def dialog_template():
    def item(x, y, cx, cy, ident, style, code, text):
        return struct.pack("<hhhhHI", x, y, cx, cy, ident, style) + bytes([code]) + text + b"\0" + b"\0"
    items = [
        item(4, 4, 60, 10, 100, 0x50000000, 0x82, b"&Name:"),
        item(70, 4, 60, 12, 101, 0x50810020, 0x81, b""),  # a password field
        item(4, 24, 40, 14, 1, 0x50010001, 0x80, b"OK"),
        item(50, 24, 60, 40, 102, 0x50A10001, 0x85, b""),
    ]
    style = 0x80C80040  # popup, caption, system menu, DS_SETFONT
    head = struct.pack("<IBhhhh", style, len(items), 8, 16, 140, 60) + b"\0\0" + b"Probe\0" + struct.pack("<H", 8)
    return head + b"Helv\0" + b"".join(items)


def png(width, height, colour_type, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def main():
    # The profile store: the section, key and value to write, then the file;
    # the file's last byte is the kind of write (set, delete key, delete
    # section) as the targets take small numbers from the end.
    saver = b"[ScreenSaver]\nPassword=OLD\n\n[ScreenSaver.Kelvo's Scroller]\nPWProtected=1\nmousemove=0\n"
    write("profile", "set", provider_strings(b"ScreenSaver", b"Password", b"SECREQ") + saver + b"\0")
    write("profile", "new-section", provider_strings(b"New", b"key", b"v") + saver + b"\0")
    write("profile", "delete-key", provider_strings(b"ScreenSaver.Kelvo's Scroller", b"mousemove", b"") + saver + b"\2")
    write("profile", "delete-section", provider_strings(b"ScreenSaver", b"", b"") + saver + b"\3")
    write("profile", "crlf", provider_strings(b"a", b"x", b" \"quoted\" ") +
          b"; comment\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n\0")
    write("profile", "lone-cr", provider_strings(b"a", b"y", b"2") + b"[a]\rx=1\r[b]\ry=2\0")
    write("profile", "odd", provider_strings(b"a", b"k", b"v") +
          b"\xef\xbb\xbf[a]\nk = old \nk=dup\n=\n[a]\nk=second\n[\n]\nnoequals\n\0")

    # The resource compiler's preprocessor and script parser.
    script = ('#include <windows.h>\n#include "inc.h"\n#define ID_NAME 100\n#define TWICE(x) x\n'
              '#if defined(ID_NAME) && ID_NAME > 50 || 0\nSTRINGTABLE\nBEGIN\n  1000, "PWProtected"\n'
              '  1001 "control.ini\\n"\nEND\n#elif 1\n#error no\n#else\n#endif\n'
              '/* a comment */ 2003 DIALOG 8, 16, 174, 79\nSTYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\n'
              'CAPTION "Change ""Password"""\nFONT 8, "MS Sans Serif"\nBEGIN\n'
              '  LTEXT "&Old:", ID_NAME, 4, 3, 80, 14\n  EDITTEXT 104, 84, 3, 80, 14, ES_PASSWORD | NOT WS_TABSTOP\n'
              '  DEFPUSHBUTTON "OK", IDOK, 4, 59, 40, 14\n  ICON 100, 108, 3, 3\n'
              '  CONTROL "x", 7, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4\nEND\n'
              '100 ICON res.bin\nsound WAVE "res.bin"\n')
    write("rc_preprocess", "saver", script)
    write("rc_preprocess", "guards", "#ifndef GUARD\n#define GUARD\n#pragma once\n#include \"inc.h\"\n"
          "#if INC_VALUE == 5\n#undef GUARD\n#endif\n#endif\n#line 7\n")
    write("rc_script", "saver", script.split("#endif\n", 1)[1])
    write("rc_script", "strings", 'STRINGTABLE PRELOAD\nBEGIN\n 1, "a\\x41\\101\\t"\n 2 "b"\nEND\n'
          '1 DIALOG 0, 0, (10 + 2) << 1, ~-5 & 0xFF\nBEGIN\n PUSHBUTTON "P", 1, 0, 0, 1, 1\nEND\n')

    with open(os.path.join(ROOT, "tests", "framework", "fixture", "fixture.def"), "rb") as f:
        write("rc_definition", "fixture", f.read())
    write("rc_definition", "library", "LIBRARY kelvofx\nDESCRIPTION \"Kelvo's \"\"effects\"\"\"\nEXETYPE WINDOWS\n"
          "CODE MOVEABLE DISCARDABLE\nHEAPSIZE 1024\nEXPORTS\n  WEP @1 RESIDENTNAME\n  BLACKOUT @2\n"
          "  MY_PRINT = Print @3 NODATA\n  ; a comment\nIMPORTS\n  X.Y\n")

    # Resources: a string, a bitmap, an icon, a cursor, a sound, then a dialog.
    write("resources", "all", provider_strings(b"Hello", bmp_1x1(), icon_1x1(1), icon_1x1(2),
                                               wave(1, 8000, 8, 4)) + dialog_template())
    write("resources", "dialog-only", provider_strings(b"", b"", b"", b"", b"") + dialog_template())

    write("wave", "mono8", wave(1, 11025, 8, 16))
    write("wave", "stereo16", wave(2, 44100, 16, 8))

    with open(os.path.join(ROOT, "platform", "help", "control.hlp"), "rb") as f:
        write("help_file", "control", f.read())
    write("help_file", "small", "KELVO-HELP 1\n# a comment\n.title Small\n.contents 2\n.topic 1 One\ntext\n\n"
          "more\n.topic 2 Two\n")

    write("run_script", "prompt", 'wait-window WindowsScreenSaverClass\nat 1000\nkey shift+SPACE\n'
          'wait-dialog 2001 500\nset-text 107 "a\\"b\\x41"\nexpect-text 107 ""\ncheck 108 on\n'
          'select 103 "Beta"\nclick 10 10 right\nmove 1 2\ntype "x"\nkeydown ctrl\nkeyup ctrl\n'
          'wait-gone dialog "Caption"\nwait-messagebox\nexpect-messagebox "Saved"\nsnapshot a.png\n'
          'dump\nwait 5\npress IDOK\nend\n')

    write("png", "rgb", png(2, 2, 2, [bytes([255, 0, 0, 0, 255, 0]), bytes([0, 0, 255, 255, 255, 255])]))
    write("png", "grey", png(3, 1, 0, [bytes([0, 128, 255])]))
    write("png", "rgba", png(1, 1, 6, [bytes([1, 2, 3, 4])]))


if __name__ == "__main__":
    main()
