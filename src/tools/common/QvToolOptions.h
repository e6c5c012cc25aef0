// Command-line options read by one table: the option's name, whether a value follows, and
// what it sets.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qv::tools {

template <typename T>
struct QvToolOption {
    const char* szName;  // "--app-port"
    bool bTakesValue;
    // Stores the value (empty for a flag); false with the reason in error.
    bool (*pfnApply)(T& options, const std::string& strValue, std::string& error);
};

// Reads "--name", "--name VALUE" and "--name=VALUE" through the table; other words, and every
// word after "--", are positional. False with the reason on an unknown option, a missing
// value or a value the table's function refuses.
template <typename T>
bool ParseToolOptions(const std::vector<std::string>& args, std::span<const QvToolOption<T>> table,
                      T& options, std::vector<std::string>& positional, std::string& error) {
    bool bOptionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (bOptionsEnd || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            bOptionsEnd = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const QvToolOption<T>* pOption = nullptr;
        for (const QvToolOption<T>& option : table) {
            if (name == option.szName)
                pOption = &option;
        }
        if (pOption == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (pOption->bTakesValue && eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (pOption->bTakesValue) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
        } else if (eq != std::string::npos) {
            error = "option " + name + " takes no value";
            return false;
        }
        if (!pOption->pfnApply(options, value, error))
            return false;
    }
    return true;
}

// A whole decimal number from nMin to nMax; false with the reason naming strWhat.
bool ParseToolNumber(const std::string& strValue, long nMin, long nMax, const char* szWhat,
                     long& nNumber, std::string& error);

}  // namespace qv::tools
