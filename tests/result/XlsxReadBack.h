// Reads the first sheet of an .xlsx file back as (cell, text) pairs, with the unzip tool.
#pragma once

#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// What unzip prints for one member of the archive; empty when it cannot be read.
inline std::string UnzipMember(const std::string& archive, const std::string& member) {
    const std::string command = "unzip -p '" + archive + "' '" + member + "' 2>/dev/null";
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline std::string XmlUnescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::string(from).size(), to);
    }
    return text;
}

// The cells of xl/worksheets/sheet1.xml that hold shared strings, in sheet order.
inline std::vector<std::pair<std::string, std::string>> ReadSheetStrings(
    const std::string& archive) {
    const std::string strings = UnzipMember(archive, "xl/sharedStrings.xml");
    const std::string sheet = UnzipMember(archive, "xl/worksheets/sheet1.xml");
    std::vector<std::string> table;
    const std::regex item(R"(<si><t(?: [^>]*)?>([^<]*)</t></si>)");
    for (auto it = std::sregex_iterator(strings.begin(), strings.end(), item);
         it != std::sregex_iterator(); ++it) {
        table.push_back(XmlUnescape((*it)[1]));
    }
    std::vector<std::pair<std::string, std::string>> cells;
    const std::regex cell(R"re(<c r="([A-Z]+[0-9]+)"[^>]* t="s"[^>]*><v>([0-9]+)</v></c>)re");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell);
         it != std::sregex_iterator(); ++it) {
        const std::size_t index = std::stoul((*it)[2]);
        cells.emplace_back((*it)[1], index < table.size() ? table[index] : "<bad index>");
    }
    return cells;
}

}  // namespace qvtest
