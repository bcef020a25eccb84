// main.cpp - the kelvo-rc command: compiles a module's resource script and
// module-definition file into the C++ that registers the module.
//
//   kelvo-rc [-I DIR]... [--depfile FILE] [--exports-from HEADER] [--register-as NAME]
//            -o OUT.cpp SCRIPT.rc MODULE.def
//
// --exports-from names the header that declares the EXPORTS of the .def
// file: the output then holds their table (GenerateSource in rc.h).
// --register-as NAME: the module registers when the program calls the
// function NAME (a C name), not at start-up.
//
// On any error it prints "file:line: text" and exits with status 1 without
// writing the output, so the build stops.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "rc.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
    std::cerr << "usage: kelvo-rc [-I DIR]... [--depfile FILE] [--exports-from HEADER] [--register-as NAME] -o OUT.cpp "
                 "SCRIPT.rc MODULE.def\n";
    return 2;
}

// Writes through a temporary file so a failed run leaves no half file.
void WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw kelvo::rc::Error("kelvo-rc: cannot write " + temporary);
        out << text;
        if (!out.flush()) throw kelvo::rc::Error("kelvo-rc: cannot write " + temporary);
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) throw kelvo::rc::Error("kelvo-rc: cannot write " + path + ": " + error.message());
}

std::string EscapeMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// A name the generated C++ can define: a letter or _, then letters, digits
// and _.
bool IsCName(const std::string& name) {
    if (name.empty() || !kelvo::rc::IsIdentifierStart(name[0])) return false;
    for (char c : name)
        if (!kelvo::rc::IsIdentifierStart(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> includeDirs;
    std::string output, depfile, exportsHeader, registerFunction;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-I" && i + 1 < argc) {
            includeDirs.push_back(argv[++i]);
        } else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) {
            includeDirs.push_back(arg.substr(2));
        } else if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (arg == "--exports-from" && i + 1 < argc) {
            exportsHeader = argv[++i];
        } else if (arg == "--register-as" && i + 1 < argc) {
            registerFunction = argv[++i];
            if (!IsCName(registerFunction)) {
                std::cerr << "kelvo-rc: --register-as needs a C name (letters, digits, _), not \"" << registerFunction
                          << "\"\n";
                return 2;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            inputs.push_back(arg);
        }
    }
    if (output.empty() || inputs.size() != 2) return Usage();
    try {
        kelvo::rc::Preprocessed script = kelvo::rc::Preprocess(inputs[0], includeDirs);
        std::vector<kelvo::rc::Resource> resources = kelvo::rc::ParseScript(script);
        kelvo::rc::ModuleDefinition module = kelvo::rc::ParseDefinition(inputs[1]);
        std::string source = kelvo::rc::GenerateSource(module, resources, fs::path(inputs[0]).filename().string(),
                                                       exportsHeader, registerFunction);
        WriteFile(output, source);
        if (!depfile.empty()) {
            std::string rule = EscapeMake(output) + ":";
            for (const std::string& file : script.files) rule += " " + EscapeMake(file);
            rule += " " + EscapeMake(fs::weakly_canonical(inputs[1]).string());
            for (const kelvo::rc::Resource& resource : resources)
                if (!resource.path.empty()) rule += " " + EscapeMake(fs::weakly_canonical(resource.path).string());
            WriteFile(depfile, rule + "\n");
        }
    } catch (const kelvo::rc::Error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // What the system refused (memory, a file name it cannot resolve).
        std::cerr << "kelvo-rc: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
