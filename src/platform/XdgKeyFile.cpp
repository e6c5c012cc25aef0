/*
 * Reads a key file line by line into a map of groups, each a map from key to raw value, and looks
 * values up in it. Get answers from the last Load alone, since each Load starts from an empty map.
 */
#include "platform/XdgKeyFile.h"

#include <fstream>
#include <string_view>

namespace qv::platform {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool XdgKeyFile::Load(const std::string& path) {
    // Cleared before the file is opened, so a failed load leaves no groups either.
    m_groups.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::map<std::string, std::string>* pGroup = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            // A header without "]" ends the current group, so the keys below it are skipped
            // instead of landing in the group above.
            pGroup = close == std::string_view::npos
                         ? nullptr
                         : &m_groups[std::string(text.substr(1, close - 1))];
            continue;
        }
        const std::size_t eq = text.find('=');
        if (pGroup == nullptr || eq == std::string_view::npos)
            continue;
        // emplace keeps an entry that is already there. Only the first "=" splits: "a=b=c" gives
        // key "a" and value "b=c".
        pGroup->emplace(std::string(Trim(text.substr(0, eq))),
                        std::string(Trim(text.substr(eq + 1))));
    }
    return true;
}

std::optional<std::string> XdgKeyFile::Get(const std::string& group, const std::string& key) const {
    const auto g = m_groups.find(group);
    if (g == m_groups.end())
        return std::nullopt;
    const auto k = g->second.find(key);
    if (k == g->second.end())
        return std::nullopt;
    return k->second;
}

}  // namespace qv::platform
