// rc_test.cpp - the resource compiler: script and definition errors name
// their file and line, dialog templates come out byte for byte, controls
// get their classic default styles, and the shared fragment every saver
// includes holds exactly the shared resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>

#include "rc.h"

namespace fs = std::filesystem;
using kelvo::rc::Resource;

namespace {

// Gives a test a scratch folder and the path from script text to parsed resources: Write puts a
// file in the folder, Compile preprocesses and parses it, and ErrorOf turns a thrown error into
// text that a test can compare with a fixed string.
class RcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test's name does
        // the same for the tests of one process, since they all write a t.rc of their own.
        dir_ = fs::temp_directory_path() / ("kelvo-rc-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // GoogleTest calls this after a failed ASSERT too, because that only returns from the test's
    // body, so the folder goes away on failure as well.
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps newlines and NUL bytes as given. The temporary stream is closed at the end
    // of its statement, so the text is in the file before the path is handed back.
    std::string Write(const std::string& name, const std::string& text) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The environment variable wins over the source folder fixed at build time, so a built test
    // can be pointed at another tree.
    static std::vector<std::string> Includes() {
        const char* source = std::getenv("KELVO_SOURCE");
        std::string root = source ? source : KELVO_SOURCE_DIR;
        return {root + "/platform/include", root + "/framework/resources"};
    }
    // The script is written as t.rc each time, so a second call in one test replaces the first
    // script, and errors in the main script begin with "t.rc:".
    std::vector<Resource> Compile(const std::string& text) {
        std::string path = Write("t.rc", text);
        return kelvo::rc::ParseScript(kelvo::rc::Preprocess(path, Includes()));
    }
    // The error message of compiling `text`, with the directory taken off.
    std::string ErrorOf(const std::string& text) {
        // Catches the compiler's own error type only. Another exception goes on to GoogleTest,
        // which reports it as a failure of the test.
        try {
            Compile(text);
        } catch (const kelvo::rc::Error& error) {
            std::string message = error.what();
            // Only a leading folder is cut: "<folder>/t.rc:4: ..." becomes "t.rc:4: ...". A path
            // later in the message stays whole, which is why HostileScriptsEndInAnError writes
            // {dir} in some expected messages.
            std::string prefix = dir_.string() + "/";
            if (message.rfind(prefix, 0) == 0) message = message.substr(prefix.size());
            return message;
        }
        // Equal to none of the expected messages, so a script that compiles against expectation
        // fails its comparison with a readable text.
        return "(no error)";
    }
    fs::path dir_;
};

// Matches numeric types and names only; type 5 is a dialog and type 6 a string. Resources known by
// a name, such as a WAVE called popcorn, are passed over whatever their number field holds. The
// pointer leads into the caller's vector and is good only while that vector lives unchanged.
const Resource* Find(const std::vector<Resource>& resources, int type, int id) {
    for (const Resource& resource : resources)
        if (resource.type.isNumber && resource.type.number == type && resource.name.isNumber &&
            resource.name.number == id)
            return &resource;
    return nullptr;
}

// Reads the style of a dialog's single control. The fixed offset holds only for a dialog without
// menu, class, caption or font, where the first three take one zero byte each and the font takes
// none.
uint32_t StyleOfOnlyItem(const std::vector<uint8_t>& bytes) {
    // Header without a font: style 4, count 1, rect 8, menu 1, class 1,
    // caption 1; then the item's rect 8 and id 2.
    size_t at = 4 + 1 + 8 + 3 + 10;
    // The offset comes to 26, and the style lies there with its lowest byte first: 00 00 02 50
    // gives 0x50020000. The top byte is widened to unsigned before the shift, since a value of
    // 0x80 or more would not fit a signed int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

TEST_F(RcTest, ScriptErrorsNameFileAndLine) {
    Write("inner.rc", "STRINGTABLE\nBEGIN\n  1, \"a\"\n  2 \"b\n");
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"#include <windows.h>\n2003 DIALOG 0, 0, 10, 10\nBEGIN\n  FOO \"x\", 1, 0, 0, 1, 1\nEND\n",
         "t.rc:4: unknown control statement FOO"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_FOO\nBEGIN\nEND\n", "t.rc:2: unknown name WS_FOO"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", "t.rc:4: string 1 is defined twice"},
        {"\n#include \"missing.h\"\n", "t.rc:2: cannot find include file missing.h"},
        {"#include \"inner.rc\"\n", "inner.rc:4: unterminated string"},
        {"#ifdef X\n1 BITMAP a.bmp\n", "t.rc:1: #if without #endif"},
        {"#endif\n", "t.rc:1: #endif without #if"},
        {"#frobnicate\n", "t.rc:1: unknown directive #frobnicate"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "t.rc:2: expected ','"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1, 0, 0\nEND\n",
         "t.rc:3: too many arguments for LTEXT"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\n", "t.rc:1: DIALOG has no END"},
        {"1 RCDATA\nBEGIN\nEND\n", "t.rc:1: unsupported resource type RCDATA"},
        {"/* open\n\n", "t.rc:1: unterminated comment"},
        {"#define A B\n#define B A\n1 DIALOG 0, 0, A, 1\nBEGIN\nEND\n", "t.rc:3: macro A refers to itself"},
    };
    // EXPECT and not ASSERT, so one wrong message does not hide the results of the cases after it.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.script), c.message) << c.script;
    // A missing file names the statement that wants it.
    EXPECT_EQ(ErrorOf("\n1 BITMAP \"none.bmp\"\n").rfind("t.rc:2: cannot open ", 0), 0u);
}

// Compares a whole template, with a macro as an id, a negative id, a default style taken away, a
// class given by name and an icon given by number.
TEST_F(RcTest, DialogTemplateBytes) {
    // DS_SETFONT appears nowhere in this script: the FONT statement must add it. NOT WS_TABSTOP
    // takes a bit out of the edit field's defaults: 0x50810000 less 0x00010000, with ES_PASSWORD
    // (0x20) added, is 0x50800020.
    std::vector<Resource> resources = Compile(
        "#include <windows.h>\n"
        "#define IDC_FIELD 5\n"
        "7 DIALOG 1, 2, 30, 40\n"
        "STYLE WS_POPUP | WS_CAPTION\n"
        "CAPTION \"Hi\"\n"
        "FONT 8, \"MS Sans Serif\"\n"
        "BEGIN\n"
        "  LTEXT \"A\", -1, 1, 2, 3, 4\n"
        "  EDITTEXT IDC_FIELD, 6, 7, 8, 9, ES_PASSWORD | NOT WS_TABSTOP\n"
        "  CONTROL \"x\", 10, \"kelvo\", 0x5, 1, 1, 1, 1\n"
        "  ICON 1, 11, 3, 3\n"
        "END\n");
    const Resource* dialog = Find(resources, 5, 7);
    ASSERT_NE(dialog, nullptr);
    // Numbers wider than a byte stand lowest byte first, so the id -1 is FF FF and the style
    // 0x80C00040 is 40 00 C0 80. A predefined class is one byte from 0x80 up, while a class by
    // name is its text with a closing zero. After its text, each control ends in one more zero
    // byte.
    const std::vector<uint8_t> expected = {// Header: WS_POPUP | WS_CAPTION | DS_SETFONT, 4 items, at 1,2 size
                                           // 30x40, no menu, the dialog class, "Hi", 8 point "MS Sans Serif".
                                           0x40, 0x00, 0xC0, 0x80, 4, 1, 0, 2, 0, 30, 0, 40, 0, 0, 0, 'H', 'i', 0, 8, 0,
                                           'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f', 0,
                                           // LTEXT: STATIC (0x82), SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE, id -1.
                                           1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x50, 0x82, 'A', 0, 0,
                                           // EDITTEXT: EDIT (0x81), ES_PASSWORD | WS_BORDER, WS_TABSTOP taken away.
                                           6, 0, 7, 0, 8, 0, 9, 0, 5, 0, 0x20, 0x00, 0x80, 0x50, 0x81, 0, 0,
                                           // CONTROL: a class by name, the given style with WS_CHILD | WS_VISIBLE.
                                           1, 0, 1, 0, 1, 0, 1, 0, 10, 0, 0x05, 0x00, 0x00, 0x50, 'k', 'e', 'l', 'v',
                                           'o', 0, 'x', 0, 0,
                                           // ICON with a numeric name: its text is FF and the ordinal; no size.
                                           3, 0, 3, 0, 0, 0, 0, 0, 11, 0, 0x03, 0x00, 0x00, 0x50, 0x82, 0xFF, 1, 0, 0};
    // Comparing the vectors compares their lengths too, so a missing or surplus byte at the end
    // also fails.
    EXPECT_EQ(dialog->data, expected);
}

// The upper half of a style holds the window bits: 0x5000 is WS_CHILD | WS_VISIBLE, to which
// 0x0001 adds WS_TABSTOP, 0x0002 WS_GROUP, 0x0080 WS_BORDER and 0x0020 WS_VSCROLL. The lower half
// belongs to the control's class. NOT reaches one name only: NOT WS_VISIBLE | ES_RIGHT turns the
// edit field's 0x50810000 into 0x40810002.
TEST_F(RcTest, ControlDefaultStyles) {
    struct Case {
        const char* statement;
        uint32_t style;
        // The byte that stands for a predefined class: 0x80 button, 0x81 edit, 0x82 static, 0x83
        // list box, 0x85 combo box.
        uint8_t classCode;
    } cases[] = {
        {"LTEXT \"t\", 1, 0, 0, 1, 1", 0x50020000, 0x82},
        {"RTEXT \"t\", 1, 0, 0, 1, 1", 0x50020002, 0x82},
        {"CTEXT \"t\", 1, 0, 0, 1, 1", 0x50020001, 0x82},
        {"ICON \"t\", 1, 0, 0", 0x50000003, 0x82},
        {"PUSHBUTTON \"t\", 1, 0, 0, 1, 1", 0x50010000, 0x80},
        {"DEFPUSHBUTTON \"t\", 1, 0, 0, 1, 1", 0x50010001, 0x80},
        {"CHECKBOX \"t\", 1, 0, 0, 1, 1", 0x50010002, 0x80},
        {"AUTOCHECKBOX \"t\", 1, 0, 0, 1, 1", 0x50010003, 0x80},
        {"AUTORADIOBUTTON \"t\", 1, 0, 0, 1, 1", 0x50010009, 0x80},
        {"GROUPBOX \"t\", 1, 0, 0, 1, 1", 0x50000007, 0x80},
        {"EDITTEXT 1, 0, 0, 1, 1", 0x50810000, 0x81},
        {"LISTBOX 1, 0, 0, 1, 1", 0x50A00001, 0x83},
        {"COMBOBOX 1, 0, 0, 1, 1, CBS_DROPDOWNLIST", 0x50010003, 0x85},
        {"EDITTEXT 1, 0, 0, 1, 1, NOT WS_VISIBLE | ES_RIGHT", 0x40810002, 0x81},
        {"CONTROL \"t\", 1, BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 1, 1", 0x50010003, 0x80},
    };
    for (const Case& c : cases) {
        // The dialog around the statement has no caption, menu, class or font, as StyleOfOnlyItem
        // requires. A CAPTION or FONT added here would move the bytes it reads.
        std::vector<Resource> resources =
            Compile(std::string("#include <windows.h>\n1 DIALOG 0, 0, 9, 9\nBEGIN\n  ") + c.statement + "\nEND\n");
        const Resource* dialog = Find(resources, 5, 1);
        ASSERT_NE(dialog, nullptr) << c.statement;
        EXPECT_EQ(StyleOfOnlyItem(dialog->data), c.style) << c.statement;
        // The class byte follows the four bytes of the style: 26 + 4 = 30, which is this sum.
        EXPECT_EQ(dialog->data[4 + 1 + 8 + 3 + 14], c.classCode) << c.statement;
    }
}

TEST_F(RcTest, StringsAndFileResources) {
    // The length is given because the text holds a NUL: without it the string would end after
    // "RIFF". The six bytes are no playable sound, and the compiler is expected to take them as
    // they are.
    Write("pop.wav", std::string("RIFF\0\1", 6));
    // Covers a macro as a string's id, the escape \n, a doubled quote that stands for one, an
    // entry without a comma and an empty string.
    std::vector<Resource> resources = Compile(
        "#define ID_TEXT 12\n"
        "STRINGTABLE DISCARDABLE\n"
        "BEGIN\n"
        "  ID_TEXT, \"a\\nb\"\"c\"\n"
        "  13 \"\"\n"
        "END\n"
        "popcorn WAVE pop.wav\n");
    const Resource* text = Find(resources, 6, 12);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->data.begin(), text->data.end()), "a\nb\"c");
    ASSERT_NE(Find(resources, 6, 13), nullptr);
    EXPECT_TRUE(Find(resources, 6, 13)->data.empty());
    // Each string is a resource of its own, not part of a block of sixteen, so two strings and the
    // sound make three. The ASSERT must come before the uses of resources[2], which would
    // otherwise read past the end.
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_FALSE(resources[2].type.isNumber);
    EXPECT_EQ(resources[2].type.name, "WAVE");
    // The name keeps its lower case here, unlike a module's name, which ModuleDefinitions expects
    // in capitals.
    EXPECT_EQ(resources[2].name.name, "popcorn");
    EXPECT_EQ(resources[2].data, (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1}));
}

TEST_F(RcTest, HostileScriptsEndInAnError) {
    // Each ends in an error that names the file and line: no crash, no run
    // without end, no memory without bound.
    fs::create_directory(dir_ / "folder");
    std::string doubling;
    for (int i = 1; i <= 62; ++i)
        doubling +=
            "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + "\n";
    std::string wide;
    for (int i = 0; i < 4097; ++i) wide += "#include \"empty.h\"\n";
    Write("empty.h", "");
    // Two copies make 800,000 bytes, still under 1 MB; the third makes 1,200,000.
    Write("large.h", std::string(400000, ' '));  // a third read is too much
    {
        // The inner block closes the stream, so the file has its full size before a script names
        // it. Seeking to 16,777,216 and putting one byte gives 16,777,217 without writing the
        // rest.
        std::ofstream big(dir_ / "big.bin", std::ios::binary);
        big.seekp(16 << 20);  // one byte more than a file may have
        big.put(0);
    }
    // Expressions are held to signed 64 bits: (1<<62)+(1<<62) is 2 to the 63rd, one more than the
    // largest value, and BIG << 1 reaches the same number by a shift. The long runs of parentheses
    // and minus signs would otherwise cost one level of recursion each. The scripts are
    // std::string because many are put together at run time.
    struct Case {
        std::string script;
        const char* message;
    } cases[] = {
        {"1 BITMAP folder\n", "t.rc:1: {dir}/folder is not a regular file"},
        {"\n1 WAVE \"/dev/zero\"\n", "t.rc:2: /dev/zero is not a regular file"},
        {"1 WAVE big.bin\n", "t.rc:1: {dir}/big.bin is larger than 16 MB"},
        {"1 DIALOG 0, 0, " + std::string(20000, '(') + "1" + std::string(20000, ')') + ", 1\nBEGIN\nEND\n",
         "t.rc:1: expression nested too deeply"},
        {"1 DIALOG 0, 0, " + std::string(20000, '-') + "1, 1\nBEGIN\nEND\n", "t.rc:1: expression nested too deeply"},
        {"#if " + std::string(20000, '(') + "1" + std::string(20000, ')') + "\n#endif\n",
         "t.rc:1: expression nested too deeply"},
        {"1 DIALOG 0, 0, (1<<62)+(1<<62), 1\nBEGIN\nEND\n", "t.rc:1: arithmetic overflow in expression"},
        {"1 DIALOG 0, 0, 1, -(1<<63)\nBEGIN\nEND\n", "t.rc:1: arithmetic overflow in expression"},
        {"\n#if (1<<63)-1-(1<<63)\n#endif\n", "t.rc:2: arithmetic overflow in expression"},
        // Shifts are checked as sums are: by 0 to 63 bits, no bit lost.
        {"1 DIALOG 0, 0, (1 << 64), 1\nBEGIN\nEND\n", "t.rc:1: shift by 64 in expression (0 to 63 bits)"},
        {"1 DIALOG 0, 0, (1 >> 64), 1\nBEGIN\nEND\n", "t.rc:1: shift by 64 in expression (0 to 63 bits)"},
        {"1 DIALOG 0, 0, 1 << -1, 1\nBEGIN\nEND\n", "t.rc:1: shift by -1 in expression (0 to 63 bits)"},
        {"\n#if 3 << 62\n#endif\n", "t.rc:2: arithmetic overflow in expression"},
        {"#define BIG 1 << 62\n1 DIALOG 0, 0, BIG << 1, 1\nBEGIN\nEND\n", "t.rc:2: arithmetic overflow in expression"},
        // Text is refused by its size before it is read: each byte may be a
        // token that costs a hundred.
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n" + std::string(1 << 20, ' ') + "END\n",
         "kelvo-rc: {dir}/t.rc: the script and its includes exceed 1 MB of text"},
        {"#include \"large.h\"\n#include \"large.h\"\n#include \"large.h\"\n",
         "t.rc:3: {dir}/large.h: the script and its includes exceed 1 MB of text"},
        {"#define A0 1\n" + doubling + "1 DIALOG 0, 0, A62, 1\nBEGIN\nEND\n", "t.rc:64: macro A62 expands too far"},
        {"#define A0 1\n" + doubling + "#if A62\n#endif\n", "t.rc:64: macro A62 expands too far"},
        {wide, "t.rc:4096: more than 4096 files read"},
        // Found by the fuzz target rc_script: an option as the last word.
        {"1 WAVE PRELOAD", "t.rc:1: unexpected end of script (the script ends)"},
    };
    for (const Case& c : cases) {
        std::string expected = c.message;
        // The folder's name is known only at run time. One replacement is enough, as no message
        // holds {dir} twice.
        if (size_t at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, dir_.string());
        // Some scripts are a megabyte long, so a failure prints just their first 80 characters.
        EXPECT_EQ(ErrorOf(c.script), expected) << c.script.substr(0, 80);
    }
    // A name that expands too far is no number: as a resource name it is
    // the name's text.
    std::vector<Resource> named = Compile("#define A0 1\n" + doubling + "STRINGTABLE\nBEGIN\n 1 \"x\"\nEND\n");
    EXPECT_EQ(named.size(), 1u);
}

TEST_F(RcTest, ModuleDefinitions) {
    // The name is given in small letters and expected in capitals, and the doubled quote in the
    // description stands for one. The statements on memory and the stub must be accepted though
    // nothing below looks at their values.
    kelvo::rc::ModuleDefinition module = kelvo::rc::ParseDefinitionText(
        "; a comment\nNAME mirrors WINDOWAPI\nDESCRIPTION 'SCRNSAVE :Kelvo''s Kaleidoscope'\nEXETYPE WINDOWS\n"
        "STUB 'WINSTUB.EXE'\nCODE MOVEABLE\nHEAPSIZE 1024\nSTACKSIZE 8192\nEXPORTS\n"
        "  SCREENSAVERPROC @1\n  DLGGETPASSWORD @5 RESIDENTNAME\n  PLAIN\n",
        "m.def");
    EXPECT_EQ(module.name, "MIRRORS");
    EXPECT_FALSE(module.isLibrary);
    EXPECT_EQ(module.description, "SCRNSAVE :Kelvo's Kaleidoscope");
    ASSERT_EQ(module.exports.size(), 3u);
    EXPECT_EQ(module.exports[1].name, "DLGGETPASSWORD");
    // The word RESIDENTNAME after the ordinal must not disturb it.
    EXPECT_EQ(module.exports[1].ordinal, 5);
    // An export without "@" has ordinal 0, which means that none was given.
    EXPECT_EQ(module.exports[2].ordinal, 0);
    // Double quotes work as single ones do: "a ""b""" is read as a "b".
    EXPECT_TRUE(kelvo::rc::ParseDefinitionText("LIBRARY kelvofx\nDESCRIPTION \"a \"\"b\"\"\"\n", "l.def").isLibrary);
    EXPECT_EQ(kelvo::rc::ParseDefinitionText("LIBRARY k\nDESCRIPTION \"a \"\"b\"\"\"\n", "l.def").description,
              "a \"b\"");

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"DESCRIPTION 'x'\n", "d.def:1: no NAME or LIBRARY statement"},
        {"NAME\n", "d.def:1: NAME needs a module name"},
        {"NAME a\nDESCRIPTION 'open\n", "d.def:2: unterminated quoted text"},
        {"NAME a\nEXPORTS\n  F @x\n", "d.def:3: expected an ordinal number after '@'"},
        {"NAME a\nEXPORTS\n  F @1\n  G @1\n", "d.def:4: ordinal 1 used twice"},
        {"NAME a\nFROB 1\n", "d.def:2: unknown statement FROB"},
    };
    for (const Case& c : cases) {
        try {
            kelvo::rc::ParseDefinitionText(c.text, "d.def");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const kelvo::rc::Error& error) {
            // Both sides are C strings, so EXPECT_EQ would compare their addresses and not their
            // text.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(RcTest, SharedFragmentHoldsTheSharedResources) {
    // Included twice on purpose: without the fragment's guard the second copy would define its
    // strings again, which ScriptErrorsNameFileAndLine shows to be an error.
    std::vector<Resource> resources = Compile("#include \"scrnsave.rc\"\n#include \"scrnsave.rc\"\n");
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1008, 1009})
        EXPECT_NE(Find(resources, 6, id), nullptr) << id;
    // The gap in the ids is part of what is checked: the fragment must not define string 1007.
    EXPECT_EQ(Find(resources, 6, 1007), nullptr);
    for (int id : {2000, 2001, 2002}) ASSERT_NE(Find(resources, 5, id), nullptr) << id;
    // Nine strings and three dialogs make the twelve, so the fragment holds nothing beyond what
    // the loops above looked for.
    EXPECT_EQ(resources.size(), 12u);  // the include guard keeps a second copy out
    // The 13 bytes compared below are the style (4), the number of controls (1) and the rectangle
    // (8). The ASSERT in the loop above has made sure that the dialog exists.
    const std::vector<uint8_t>& prompt = Find(resources, 5, 2001)->data;
    // Style: DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT; six controls at 250,175, 170 x 96.
    EXPECT_EQ(std::vector<uint8_t>(prompt.begin(), prompt.begin() + 13),
              (std::vector<uint8_t>{0xC0, 0x00, 0xC8, 0x80, 6, 250, 0, 175, 0, 170, 0, 96, 0}));
    // Both calls find the same element, so the two iterators belong to one vector.
    std::string text(Find(resources, 6, 1004)->data.begin(), Find(resources, 6, 1004)->data.end());
    EXPECT_EQ(text, "The values for New Password and Retype New Password do not match.\n\nTry again.");
}

TEST_F(RcTest, GeneratedSourceCarriesTheDescriptionRecord) {
    kelvo::rc::ModuleDefinition module =
        kelvo::rc::ParseDefinitionText("NAME x\nDESCRIPTION 'SCRNSAVE :Kelvo''s \"Q\"'\n", "x.def");
    std::vector<uint8_t> record = kelvo::rc::DescriptionRecord(module);
    // The record is four texts, each closed by a NUL: 7 + 8 + 2 + 22 = 39 bytes. The length must
    // be given, or the string would stop at the first NUL, after "KELVO1".
    std::string expected("KELVO1\0PROGRAM\0X\0SCRNSAVE :Kelvo's \"Q\"\0", 39);
    EXPECT_EQ(std::string(record.begin(), record.end()), expected);
    std::string source = kelvo::rc::GenerateSource(module, {}, "x.rc");
    // Nothing need refer to the record in the program, so "used" keeps the compiler from dropping
    // it.
    EXPECT_NE(source.find("section(\".kelvo.desc\"), used"), std::string::npos);
    // The description's own quotes must be escaped in the generated source, or they would end the
    // literal early.
    EXPECT_NE(source.find("\"SCRNSAVE :Kelvo's \\\"Q\\\"\""), std::string::npos);
    EXPECT_NE(source.find("RegisterModuleDefinition(&kDefinition)"), std::string::npos);
}

// With the header that declares them, the exports get a table by name and
// address, registered with the module; without it, none (a program that
// embeds a module's resources without its code still links).
TEST_F(RcTest, ExportTableOnlyWithItsHeader) {
    kelvo::rc::ModuleDefinition module =
        kelvo::rc::ParseDefinitionText("NAME x\nEXPORTS\n  SCREENSAVERPROC @1\n  DLGGETPASSWORD @5\n", "x.def");
    std::string with = kelvo::rc::GenerateSource(module, {}, "x.rc", "scrnsave.h");
    EXPECT_NE(with.find("#include \"scrnsave.h\""), std::string::npos) << with;
    // The address passes through void* to FARPROC, so that functions of different signatures fit
    // one table.
    EXPECT_NE(with.find("{\"SCREENSAVERPROC\", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&SCREENSAVERPROC))}"),
              std::string::npos)
        << with;
    EXPECT_NE(with.find("{\"DLGGETPASSWORD\","), std::string::npos) << with;
    // The last argument is the number of exports and must agree with the table: two here, one in
    // the next test.
    EXPECT_NE(with.find("RegisterModuleExports(&kDefinition, kExports, 2)"), std::string::npos) << with;
    std::string without = kelvo::rc::GenerateSource(module, {}, "x.rc");
    EXPECT_EQ(without.find("kExports"), std::string::npos) << without;
    EXPECT_EQ(without.find("RegisterModuleExports"), std::string::npos) << without;
}

// A program that holds several modules (the browser's one program of all
// the savers) registers the one it runs: with a registration function the
// module does not register itself at start-up, and the function registers
// it and its exports.
TEST_F(RcTest, RegistrationFunctionInsteadOfTheStartUpRegistration) {
    kelvo::rc::ModuleDefinition module =
        kelvo::rc::ParseDefinitionText("NAME x\nEXPORTS\n  SCREENSAVERPROC @1\n", "x.def");
    std::string atStart = kelvo::rc::GenerateSource(module, {}, "x.rc", "scrnsave.h");
    // The start-up registration is done by an object named registrar, so its name serves as the
    // mark for it here and for its absence below.
    EXPECT_NE(atStart.find("} registrar;"), std::string::npos) << atStart;
    std::string called = kelvo::rc::GenerateSource(module, {}, "x.rc", "scrnsave.h", "RegisterX");
    EXPECT_EQ(called.find("registrar"), std::string::npos) << called;
    // The function must stand after the unnamed namespace closes and have C linkage, so that other
    // sources can call it by its plain name. The module is registered first, then its exports.
    EXPECT_NE(called.find("}  // namespace\n\nextern \"C\" void RegisterX() {\n"
                          "    RegisterModuleDefinition(&kDefinition);\n"
                          "    RegisterModuleExports(&kDefinition, kExports, 1);\n}\n"),
              std::string::npos)
        << called;
}

TEST_F(RcTest, TheCommandStopsTheBuildOnAnError) {
    const char* bin = std::getenv("KELVO_BIN");
    if (!bin) GTEST_SKIP() << "KELVO_BIN is not set";
    std::string script =
        Write("bad.rc", "STRINGTABLE\nBEGIN\n  1, \"a\"\nEND\n2003 DIALOG 0, 0, 9, 9\nBEGIN\n  FOO 1\nEND\n");
    std::string definition = Write("bad.def", "NAME bad\n");
    fs::path output = dir_ / "out.cpp", errors = dir_ / "errors.txt";
    std::string command = std::string(bin) + "/kelvo-rc -o " + output.string() + " " + script + " " + definition +
                          " 2>" + errors.string();
    int status = std::system(command.c_str());
    // A crash would not pass as status 1: the shell reports a program killed by a signal as 128
    // plus the signal's number.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_FALSE(fs::exists(output));
    std::ifstream in(errors);
    // The extra parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole error output is compared, so a second message would fail too. The script's path is
    // complete here, as ErrorOf has no part in this test.
    EXPECT_EQ(message, script + ":7: unknown control statement FOO\n");
    // What the system refuses is an error of the command too, not a crash.
    for (const std::string& input : {std::string("/dev/zero"), dir_.string()}) {
        // The redirection empties the error file on each run, so the text read back is this run's
        // alone.
        command = std::string(bin) + "/kelvo-rc -o " + output.string() + " " + input + " " + definition + " 2>" +
                  errors.string();
        status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << input << " " << status;
        std::ifstream again(errors);
        std::string said((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
        EXPECT_EQ(said, "kelvo-rc: " + input + " is not a regular file\n");
    }
    // A good pair writes the file, but not for a registration function
    // that is no C name.
    std::string good = Write("good.rc", "STRINGTABLE\nBEGIN\n  1, \"a\"\nEND\n");
    // The quotes keep the shell from reading the semicolon and parentheses itself. Status 2 marks
    // a bad command line, where a bad input gives 1.
    command = std::string(bin) + "/kelvo-rc --register-as 'f();' -o " + output.string() + " " + good + " " +
              definition + " 2>" + errors.string();
    status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_FALSE(fs::exists(output));
    // The same script and definition without the option: its success shows that the refusal above
    // was due to the function's name alone.
    command = std::string(bin) + "/kelvo-rc -o " + output.string() + " " + good + " " + definition;
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(output));
}
