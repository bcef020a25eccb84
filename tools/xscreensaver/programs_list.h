// programs_list.h - the family's lines in the programs: list of an
// xscreensaver settings file (~/.xscreensaver), added and taken out again
// while every other byte of the file stays as it was.
//
// The list is one X resource whose value goes on over lines ending in a
// backslash; its entries end at "\n", each an optional "-" (off), an
// optional visual ("GL:"), an optional "label" in double quotes and the
// command. xscreensaver-settings writes one entry to a line, a long one
// over several; a list written by hand may hold more on one. Only entries
// of a line (or lines) of their own are ever changed: the family's,
// whose command's program is one of the savers' ("kelvo-mirrors", or any
// path ending in it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo_xscreensaver {

struct Saver {
    std::string program;  // "kelvo-mirrors"
    std::string label;    // "Kelvo's Kaleidoscope"
    std::string command;  // "kelvo-mirrors --root", or with the program's full path
};

// The text with every saver in the list: a saver already there keeps its
// entry (the settings xscreensaver-settings gave it, whether it is on),
// given its label when it has none; the others are added at the end of the
// list, which is made when the text has none. The same text when nothing
// is missing, so that adding twice changes nothing.
std::string AddSavers(const std::string& text, const std::vector<Saver>& savers);

// The text without the savers' entries; the rest of the list stays.
std::string RemoveSavers(const std::string& text, const std::vector<Saver>& savers);

// The savers an xscreensaver description (NAME.xml) names: its
// <screensaver name="..." _label="...">, with the command run as the
// description's <command> lines and the program in `hackDir` (empty: by its
// name alone, for xscreensaver's own folder of hacks, which is on its
// path). False when the text holds no such element.
bool ReadDescription(const std::string& xml, const std::string& hackDir, Saver* saver);

// What a description is read with (enough for the family's own files, not
// a reader of any XML): the text of each element of that name, from its '<'
// to its '>', comments left out; the value of an attribute of one, with the
// entities a description uses.
std::vector<std::string> XmlElements(const std::string& xml, std::string_view name);
std::optional<std::string> XmlAttribute(std::string_view element, std::string_view name);

}  // namespace kelvo_xscreensaver
