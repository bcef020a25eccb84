// Tests of the dialog-template reader: fields, both string forms, and
// refusal of every truncation.
#include <gtest/gtest.h>

#include "dialogs/template_builder.h"
#include "user/dialogs/dialog_manager.h"
#include "user/dialogs/dialog_template.h"

using platform::dialogs::ParseDialogTemplate;
using testsupport::TemplateBuilder;

namespace {

// Feeds ParseDialogTemplate with bytes made by TemplateBuilder and compares what it reads with
// what was put in. Sample holds a class given by code and one given by name, plain text and an
// icon number, and serves two tests: one reads the fields back, the other cuts the same bytes
// short at each length. Smaller templates cover an unknown class code, a menu number and extra
// data. The last test needs no template; it gives ParseDialogInt strings at and around the limits
// of 16-bit numbers.
std::vector<uint8_t> Sample() {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 20, 160, 80, "Sample", 8, "Helv");
    b.Item(7, 8, 40, 10, -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 0x82, "&Name:");
    b.Item(50, 6, 60, 12, 101, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "");
    b.IconItem(7, 30, 0, 0, 102, WS_CHILD | WS_VISIBLE | SS_ICON, 100);
    b.Item(110, 60, 40, 14, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "MyButton", "OK");
    return b.Bytes();
}

}  // namespace

TEST(DialogTemplate, ReadsEveryField) {
    const std::vector<uint8_t> bytes = Sample();
    auto t = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->cy, 80);
    EXPECT_EQ(t->caption, "Sample");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->faceName, "Helv");
    ASSERT_EQ(t->items.size(), 4u);
    // The id is stored as FF FF and has to come back with its sign, as -1 and not 65535.
    EXPECT_EQ(t->items[0].id, -1);
    // A class code is turned into its class name, 0x82 into STATIC and 0x81 into EDIT, while a
    // name given as a string comes back as it was written.
    EXPECT_EQ(t->items[0].className, "STATIC");
    EXPECT_EQ(t->items[0].text, "&Name:");
    EXPECT_EQ(t->items[1].className, "EDIT");
    EXPECT_EQ(t->items[2].iconOrdinal, 100);
    EXPECT_EQ(t->items[3].className, "MyButton");
    EXPECT_EQ(t->items[3].id, IDOK);
}

TEST(DialogTemplate, RefusesEveryTruncation) {
    const std::vector<uint8_t> bytes = Sample();
    // The loop stops before the full length, which is a valid template. The sample's last byte is
    // the extra-data count of the OK button, so even a cut of one byte leaves an item unfinished.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly `size` bytes, so that a read past it is caught
        // by the sanitizers as well as by the result.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size()).has_value()) << size;
    }
    // A null pointer must be refused even when the size claims that there are bytes.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 10).has_value());
}

TEST(DialogTemplate, RefusesAnUnknownClassCode) {
    TemplateBuilder b(WS_POPUP, 0, 0, 10, 10, "x");
    // 0x85 is the last predefined class, so 0x86 is the nearest code that must fail. The rest of
    // the item is well formed, which leaves the code as the reason for the refusal.
    b.Item(0, 0, 1, 1, 1, WS_CHILD, 0x86, "");
    const std::vector<uint8_t> bytes = b.Bytes();
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size()).has_value());
}

TEST(DialogTemplate, MenuByNumberAndExtraData) {
    TemplateBuilder b(WS_POPUP, 0, 0, 10, 10, "x");
    b.MenuId(7);
    // Stored as 03 01 02 03; the leading count is not part of the `extra` that is read back.
    b.Item(0, 0, 1, 1, 1, WS_CHILD, 0x80, "b", {1, 2, 3});
    const std::vector<uint8_t> bytes = b.Bytes();
    auto t = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->menuId, 7);
    ASSERT_EQ(t->items.size(), 1u);
    EXPECT_EQ(t->items[0].extra, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(GetDlgItemIntRules, ParsesAsTheClassicPlatform) {
    struct Case {
        const char* text;
        bool isSigned;
        std::optional<int> value;
    };
    // Signed values run from -32768 to 32767 and unsigned ones from 0 to 65535, so 32768 fails as
    // signed and 65536 as unsigned. A leading space is skipped, but a trailing space, a plus sign
    // or a lone minus makes the text invalid. The twenty nines do not fit even in 64 bits, so a
    // sum that wrapped round must not pass for a valid number.
    const Case cases[] = {
        {"", true, std::nullopt},
        {"", false, std::nullopt},
        {"12", true, 12},
        {"12", false, 12},
        {" 7", true, 7},
        {" 7", false, 7},
        {"-3", true, -3},
        {"-3", false, std::nullopt},
        {"70000", true, std::nullopt},
        {"70000", false, std::nullopt},
        {"abc", true, std::nullopt},
        {"abc", false, std::nullopt},
        {"32767", true, 32767},
        {"32768", true, std::nullopt},
        {"-32768", true, -32768},
        {"65535", false, 65535},
        {"65536", false, std::nullopt},
        {"+5", true, std::nullopt},
        {"5 ", true, std::nullopt},
        {"-", true, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::dialogs::ParseDialogInt(c.text, c.isSigned), c.value)
            << '"' << c.text << '"' << (c.isSigned ? " signed" : " unsigned");
}
