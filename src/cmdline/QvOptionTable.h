// Command-line options read through one table, and the help printed from the same table.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::cmdline {

// What an option's value may be: a text for the messages ("numbers joined by dots"), or,
// when that is empty, a whole number from nMin to nMax.
struct QvValueRule {
    std::string_view szText = {};
    long nMin = 0;
    long nMax = 0;
};

// "a whole number from 1 to 64", or the rule's own text.
std::string DescribeRule(const QvValueRule& rule);

// A whole number written in decimal digits only (no sign, no blanks), from nMin to nMax.
bool ReadWholeNumber(std::string_view text, long nMin, long nMax, long& nValue);

// The names, value and help of one option, as the reader and the help see them.
struct QvOptionNames {
    std::string_view szShort;  // "-j"; empty when there is none
    std::string_view szLong;   // "--threads"
    std::string_view szValue;  // the value's name in the help ("N"); empty for a switch
    // Lines after the first are indented below it; "{min}" and "{max}" become the rule's
    // bounds, so the help cannot disagree with what is accepted.
    std::string_view szHelp;
    QvValueRule rule = {};
};

// One row of a program's table: the names, and what the option sets in T. apply is false
// when the value is not one the option takes.
template <typename T>
struct QvOption {
    QvOptionNames names;
    bool (*apply)(T& options, std::string_view value, const QvValueRule& rule);
};

// Called for each option read, with its row's index; false when the value is refused.
using QvOptionSink = std::function<bool(std::size_t nRow, std::string_view value)>;

// Reads "--name", "--name VALUE", "--name=VALUE", "-s VALUE" and "-sVALUE" against the rows;
// "-" and words that do not start with "-" are positional, as is every word after "--".
// False with the reason in error on an unknown option, a missing value, a value given to a
// switch, or a value the sink refuses.
bool ReadOptions(const std::vector<std::string>& args, std::span<const QvOptionNames> rows,
                 const QvOptionSink& sink, std::vector<std::string>& positional,
                 std::string& error);

// The row's help with "{min}" and "{max}" replaced by its rule's bounds.
std::string ExpandedHelp(const QvOptionNames& row);

// One line (or more) per row: "  -j, --threads N     help", the help starting at nColumn.
std::string OptionHelpText(std::span<const QvOptionNames> rows, std::size_t nColumn = 22);

template <typename T>
std::vector<QvOptionNames> NamesOf(std::span<const QvOption<T>> table) {
    std::vector<QvOptionNames> names;
    names.reserve(table.size());
    for (const QvOption<T>& row : table)
        names.push_back(row.names);
    return names;
}

template <typename T>
bool ReadOptions(const std::vector<std::string>& args, std::span<const QvOption<T>> table,
                 T& options, std::vector<std::string>& positional, std::string& error) {
    const std::vector<QvOptionNames> names = NamesOf(table);
    return ReadOptions(
        args, names,
        [&](std::size_t nRow, std::string_view value) {
            return table[nRow].apply(options, value, table[nRow].names.rule);
        },
        positional, error);
}

template <typename T>
std::string OptionHelpText(std::span<const QvOption<T>> table, std::size_t nColumn = 22) {
    return OptionHelpText(NamesOf(table), nColumn);
}

// Ready-made apply functions: a switch that sets a flag, a text, a number within the rule.
template <typename T, bool T::*pFlag>
bool SetFlag(T& options, std::string_view, const QvValueRule&) {
    options.*pFlag = true;
    return true;
}

template <typename T, std::string T::*pText>
bool SetText(T& options, std::string_view value, const QvValueRule&) {
    options.*pText = std::string(value);
    return true;
}

template <typename T, typename N, N T::*pNumber>
bool SetNumber(T& options, std::string_view value, const QvValueRule& rule) {
    long nValue = 0;
    if (!ReadWholeNumber(value, rule.nMin, rule.nMax, nValue))
        return false;
    options.*pNumber = static_cast<N>(nValue);
    return true;
}

}  // namespace qv::cmdline
