// lssavers_test.cpp - lssavers lists the savers of a directory (by
// default its own) by the descriptions in their files, passes over what is
// not ELF and skips with a message what is cut short, without running
// anything or reading more of a file than its headers and the one section;
// a description's control characters show as escapes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/saver_list.h"
#include "support/test_support.h"
#include "framework/renamed_saver.h"

namespace fs = std::filesystem;

namespace {

void WriteExecutable(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

TEST(LsSavers, ListsSaversByDescriptionAndSkipsBadFiles) {
    const char* binEnv = std::getenv("KELVO_BIN");
    const char* testBinEnv = std::getenv("KELVO_TEST_BIN");
    ASSERT_NE(binEnv, nullptr);
    ASSERT_NE(testBinEnv, nullptr);
    fs::path bin = binEnv, testBin = testBinEnv;
    if (!fs::exists(testBin / "fixture") || !fs::exists(testBin / "fixture2"))
        GTEST_SKIP() << "fixture savers not built";
    fs::path dir = fs::temp_directory_path() / ("kelvo-lssavers-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "savers");
    fs::copy_file(testBin / "fixture", dir / "savers" / "fixture");
    fs::copy_file(testBin / "fixture2", dir / "savers" / "fixture2");
    fs::copy_file(bin / "lssavers", dir / "savers" / "plain");  // ELF without a description
    std::string saver = test_support::ReadFile(testBin / "fixture");
    WriteExecutable(dir / "savers" / "cut", saver.substr(0, 200));
    WriteExecutable(dir / "savers" / "script", "#!/bin/sh\necho hello\n");
    // A TAB and a line break in a description would forge a line naming
    // another file.
    std::string forged = kelvo::test::RenamedSaver(saver, "FIXTURE", "Kelvo's Fixture", "X\tfixture\n\x1b\\ok!");
    ASSERT_FALSE(forged.empty());
    WriteExecutable(dir / "savers" / "forged", forged);
    std::ofstream(dir / "savers" / "notes.txt") << "not executable, not looked at\n";

    std::string command = (bin / "lssavers").string() + " " + (dir / "savers").string() + " >" +
                          (dir / "out").string() + " 2>" + (dir / "err").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string listed =
        "Kelvo's Fixture\tfixture\nKelvo's Second Fixture\tfixture2\nX\\tfixture\\n\\x1B\\\\ok!\tforged\n";
    EXPECT_EQ(test_support::ReadFile(dir / "out"), listed);
    // Only the ELF file cut short is worth a word: a script is no saver.
    std::string errors = test_support::ReadFile(dir / "err");
    EXPECT_EQ(errors, "lssavers: cut: truncated or malformed section headers, skipped\n") << errors;

    command = (bin / "lssavers").string() + " " + (dir / "missing").string() + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    command = (bin / "lssavers").string() + " a b 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);

    // Without a folder it lists the one it is installed in, also when
    // started through a link from elsewhere and from another directory.
    fs::copy_file(bin / "lssavers", dir / "savers" / "lssavers");
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "savers" / "lssavers", dir / "elsewhere" / "ls");
    for (const fs::path& program : {dir / "savers" / "lssavers", dir / "elsewhere" / "ls"}) {
        command = "cd / && " + program.string() + " >" + (dir / "out").string() + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << program;
        EXPECT_EQ(test_support::ReadFile(dir / "out"), listed) << program;
    }
    fs::remove_all(dir);
}

// The family's folder lists the family, each saver of savers/savers.list
// once, and nothing else: the fixture
// savers and the benchmarks, which carry descriptions too, are built
// elsewhere.
TEST(LsSavers, TheFamilysFolderListsOnlyTheFamily) {
    const char* binEnv = std::getenv("KELVO_BIN");
    const char* sourceEnv = std::getenv("KELVO_SOURCE");
    ASSERT_NE(binEnv, nullptr);
    ASSERT_NE(sourceEnv, nullptr);
    fs::path bin = binEnv;
    fs::path out = fs::temp_directory_path() / ("kelvo-family-" + std::to_string(::getpid()));
    std::string command = (bin / "lssavers").string() + " " + bin.string() + " >" + out.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream lines(test_support::ReadFile(out));
    fs::remove(out);
    std::set<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        std::string program = line.substr(line.find('\t') + 1);
        EXPECT_TRUE(fs::is_directory(fs::path(sourceEnv) / "savers" / program)) << line;
        EXPECT_TRUE(listed.insert(program).second) << program << " is listed twice";
    }
    // Every saver of savers/savers.list, and nothing else.
    EXPECT_EQ(listed, std::set<std::string>(test_support::kSavers.begin(), test_support::kSavers.end()));
}

namespace {

void Put(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

TEST(LsSavers, ReadsOnlyTheHeadersAndTheSectionOfALargeFile) {
    // A 3 GB file, nearly all of it a hole, with the section names, the
    // description and the section headers at its very end. Listing it under
    // an address-space limit far below its size shows that it is not read
    // whole.
    const char* binEnv = std::getenv("KELVO_BIN");
    ASSERT_NE(binEnv, nullptr);
    fs::path bin = binEnv;
    fs::path dir = fs::temp_directory_path() / ("kelvo-lssavers-big-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const uint64_t size = uint64_t(3) << 30;
    static const char kNames[] = "\0.shstrtab\0.kelvo.desc";
    static const char kRecord[] = "KELVO1\0PROGRAM\0BIG\0SCRNSAVE :Big One";
    const std::string names(kNames, sizeof kNames), record(kRecord, sizeof kRecord);  // each with its last NUL
    const uint64_t namesAt = size - 4096, recordAt = namesAt + names.size(), tableAt = size - 1024;
    std::string header(64, '\0');
    std::memcpy(header.data(),
                "\x7f"
                "ELF\x02\x01\x01",
                7);
    Put(header, 0x28, tableAt, 8);  // e_shoff
    Put(header, 0x3A, 64, 2);       // e_shentsize
    Put(header, 0x3C, 3, 2);        // e_shnum: none, the names, the description
    Put(header, 0x3E, 1, 2);        // e_shstrndx
    std::string table(3 * 64, '\0');
    Put(table, 64 + 0, 1, 4);  // ".shstrtab"
    Put(table, 64 + 4, 3, 4);  // SHT_STRTAB
    Put(table, 64 + 0x18, namesAt, 8);
    Put(table, 64 + 0x20, names.size(), 8);
    Put(table, 128 + 0, 11, 4);  // ".kelvo.desc"
    Put(table, 128 + 4, 1, 4);   // SHT_PROGBITS
    Put(table, 128 + 0x18, recordAt, 8);
    Put(table, 128 + 0x20, record.size(), 8);
    fs::path big = dir / "big";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    ASSERT_GE(fd, 0);
    bool written =
        ftruncate(fd, static_cast<off_t>(size)) == 0 &&
        pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
        pwrite(fd, names.data(), names.size(), static_cast<off_t>(namesAt)) == static_cast<ssize_t>(names.size()) &&
        pwrite(fd, record.data(), record.size(), static_cast<off_t>(recordAt)) == static_cast<ssize_t>(record.size()) &&
        pwrite(fd, table.data(), table.size(), static_cast<off_t>(tableAt)) == static_cast<ssize_t>(table.size());
    close(fd);
    if (!written) {
        fs::remove_all(dir);
        GTEST_SKIP() << "cannot make a large sparse file here";
    }
    std::string limit = "ulimit -v 262144; ";  // 256 MB
#if defined(__SANITIZE_ADDRESS__)
    limit.clear();  // the sanitizer's shadow memory needs far more address space
#endif
    std::string command = "sh -c '" + limit + (bin / "lssavers").string() + " " + dir.string() + "' >" +
                          (dir / "out").string() + " 2>" + (dir / "err").string();
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << test_support::ReadFile(dir / "err");
    EXPECT_EQ(test_support::ReadFile(dir / "out"), "Big One\tbig\n") << test_support::ReadFile(dir / "err");
    fs::remove_all(dir);
}

// The upper-case procedures are found by name in the built files: the
// programs' for GetProcAddress on the program, kelvofx's for the savers
// that bind it. The library's start-up entry and exit procedure reach the
// platform through its module definition only.
TEST(Exports, VisibleByNameInTheDynamicSymbolTable) {
    const char* binEnv = std::getenv("KELVO_BIN");
    const char* testBinEnv = std::getenv("KELVO_TEST_BIN");
    ASSERT_NE(binEnv, nullptr);
    ASSERT_NE(testBinEnv, nullptr);
    fs::path bin = binEnv, testBin = testBinEnv;
    if (std::system("nm --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not installed";
    fs::path out = fs::temp_directory_path() / ("kelvo-exports-" + std::to_string(::getpid()));
    auto symbols = [&](const fs::path& file) {
        std::string command = "nm -D --defined-only " + file.string() + " >" + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return test_support::ReadFile(out);
    };
    auto has = [](const std::string& table, const std::string& name) {
        return table.find(" T " + name + "\n") != std::string::npos;
    };
    std::string program = symbols(testBin / "fixture");
    for (const char* name : {"SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG", "DLGCHANGEPASSWORD", "DLGGETPASSWORD",
                             "DLGINVALIDPASSWORD", "HELPMESSAGEFILTERHOOKFUNCTION"})
        EXPECT_TRUE(has(program, name)) << name;
    std::string library = symbols(bin / "libkelvofx.so");
    for (const char* name : {"BLACKOUT", "MY_PRINT", "SHOWABOUT", "ABOUT"}) EXPECT_TRUE(has(library, name)) << name;
    EXPECT_FALSE(has(library, "LibMain"));
    EXPECT_FALSE(has(library, "WEP"));
    fs::remove(out);
}
