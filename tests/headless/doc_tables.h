// doc_tables.h - what a reference document names in its tables, for the
// tests that hold a table of rows in the code and its document together.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace headless_test {

// The source tree: $KELVO_SOURCE (set by CTest), else the one the test was
// built from.
inline std::string SourceRoot() {
    const char* source = std::getenv("KELVO_SOURCE");
    const std::string file = __FILE__;
    return source ? source : file.substr(0, file.rfind("/tests/"));
}

// The lines of the tables of a document of the source tree that name forms
// in their first column: for each, the texts in backticks of that cell,
// with "\|" read as "|". With a `header`, only the lines of the table under
// that header line, each of them; without, those of every table whose
// first cell starts with a form. An unreadable document fails the test
// and names nothing.
inline std::vector<std::vector<std::string>> DocumentedForms(const std::string& document,
                                                             const std::string& header = std::string()) {
    std::ifstream in(SourceRoot() + "/" + document);
    EXPECT_TRUE(in) << SourceRoot() + "/" + document;
    std::vector<std::vector<std::string>> lines;
    bool inTable = header.empty();
    std::string line;
    while (std::getline(in, line)) {
        if (!header.empty()) {
            if (!inTable) {
                inTable = line.rfind(header, 0) == 0;
                continue;
            }
            if (line.rfind("|---", 0) == 0) continue;
            if (line.rfind("|", 0) != 0) break;
        } else if (line.rfind("| `", 0) != 0) {
            continue;
        }
        std::string cell;
        for (size_t k = 1; k < line.size() && line[k] != '|'; ++k) {
            if (line[k] == '\\' && k + 1 < line.size() && line[k + 1] == '|') ++k;
            cell += line[k];
        }
        std::vector<std::string> forms;
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            forms.push_back(cell.substr(open + 1, close - open - 1));
            open = close;
        }
        lines.push_back(forms);
    }
    return lines;
}

}  // namespace headless_test
