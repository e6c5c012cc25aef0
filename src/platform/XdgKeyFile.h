// A desktop key file ("[Group]" lines and "key=value" lines), as mimeapps.list and desktop
// entries are written.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace qv::platform {

class XdgKeyFile {
public:
    // False when the file cannot be read; an empty or malformed file reads as no groups.
    bool Load(const std::string& path);

    // The raw value (escapes not undone); the first one when a key repeats.
    std::optional<std::string> Get(const std::string& group, const std::string& key) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_groups;
};

}  // namespace qv::platform
