/*
 * Reads command-line words against a table of option rows and lays out the help from the same
 * rows. QvOptionReader goes through the words once, sorting them into positional words and
 * options, and hands each option's row index and value to the caller's sink, which judges and
 * stores the value. The first failure ends the reading with a message, and a refused value is
 * explained by the row's own rule. The help fills in its bounds from that rule too.
 */
#include "cmdline/QvOptionTable.h"

#include <charconv>
#include <utility>

namespace qv::cmdline {

std::string DescribeRule(const QvValueRule& rule) {
    if (!rule.szText.empty())
        return std::string(rule.szText);
    return "a whole number from " + std::to_string(rule.nMin) + " to " + std::to_string(rule.nMax);
}

// The digit check comes first because from_chars by itself would accept a leading minus. A number
// too large for long is caught by ec, and nValue is written only on success. With bounds 1 to 64,
// "08" gives 8, while "+8", "65" and an empty text are refused.
bool ReadWholeNumber(std::string_view text, long nMin, long nMax, long& nValue) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    long nRead = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, nRead);
    if (ec != std::errc() || stop != end || nRead < nMin || nRead > nMax)
        return false;
    nValue = nRead;
    return true;
}

namespace {

// Lives for one ReadOptions call and keeps references to the caller's objects, so these must
// outlast it. m_next is the shared position: Read moves it past each word, and ReadOption moves it
// once more when the following word is a value.
class QvOptionReader {
public:
    QvOptionReader(const std::vector<std::string>& args, std::span<const QvOptionNames> rows,
                   const QvOptionSink& sink, std::vector<std::string>& positional,
                   std::string& error)
        : m_args(args), m_rows(rows), m_sink(sink), m_positional(positional), m_error(error) {}

    bool Read() {
        while (m_next < m_args.size()) {
            if (!ReadOne(m_args[m_next++]))
                return false;
        }
        return true;
    }

private:
    bool ReadOne(const std::string& arg) {
        // The size test makes an empty word and a lone "-" positional, and also guarantees
        // ReadOption a second character to look at.
        if (m_bOptionsEnded || arg.size() < 2 || arg[0] != '-') {
            m_positional.push_back(arg);
            return true;
        }
        if (arg == "--") {
            m_bOptionsEnded = true;
            return true;
        }
        return ReadOption(arg);
    }

    // Returns the number of rows when nothing matches, which callers test as "not found".
    std::size_t FindRow(std::string_view name) const {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (name == m_rows[i].szLong ||
                (!m_rows[i].szShort.empty() && name == m_rows[i].szShort))
                return i;
        }
        return m_rows.size();
    }

    // A short option with its value attached, as in "-j8".
    std::size_t FindAttachedRow(std::string_view arg) const {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const QvOptionNames& row = m_rows[i];
            // Rows without a value are passed over, so switches cannot be bundled behind one dash.
            // The word must be longer than the short name, and the first row that fits wins, so
            // table order matters if one short name begins another.
            if (!row.szShort.empty() && !row.szValue.empty() && arg.size() > row.szShort.size() &&
                arg.substr(0, row.szShort.size()) == row.szShort) {
                return i;
            }
        }
        return m_rows.size();
    }

    // An exact name is tried before an attached value. "-j=8" is cut at the equals sign, matches
    // "-j" and yields "8"; "-j8" matches no name and is then split by FindAttachedRow, also into
    // "8". The attached form keeps the whole rest of the word, equals signs included, and is not
    // tried for words starting with two dashes.
    bool ReadOption(std::string_view arg) {
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::size_t nRow = FindRow(name);
        if (nRow == m_rows.size() && arg[1] != '-') {
            nRow = FindAttachedRow(arg);
            if (nRow != m_rows.size())
                return Apply(nRow, m_rows[nRow].szShort, arg.substr(m_rows[nRow].szShort.size()));
        }
        if (nRow == m_rows.size())
            return Fail("unknown option " + std::string(arg));
        if (m_rows[nRow].szValue.empty()) {
            // Even an empty value, as in "--name=", is an error for a switch.
            if (equals != std::string_view::npos)
                return Fail("option " + std::string(name) + " takes no value");
            return Apply(nRow, name, {});
        }
        if (equals != std::string_view::npos)
            return Apply(nRow, name, arg.substr(equals + 1));
        if (m_next >= m_args.size())
            return Fail("option " + std::string(name) + " needs a value");
        // The next word is taken as it stands, even if it starts with a dash or is "--".
        return Apply(nRow, name, m_args[m_next++]);
    }

    // The message uses the name the user typed, short or long, and not the row's other name.
    bool Apply(std::size_t nRow, std::string_view name, std::string_view value) {
        if (m_sink(nRow, value))
            return true;
        return Fail("option " + std::string(name) + " takes " + DescribeRule(m_rows[nRow].rule) +
                    ", not \"" + std::string(value) + "\"");
    }

    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    const std::vector<std::string>& m_args;
    std::span<const QvOptionNames> m_rows;
    const QvOptionSink& m_sink;
    std::vector<std::string>& m_positional;
    std::string& m_error;
    std::size_t m_next = 0;
    bool m_bOptionsEnded = false;
};

}  // namespace

// Options and positional words read before a failing word have already been passed on, so on false
// the caller's results may be partly filled.
bool ReadOptions(const std::vector<std::string>& args, std::span<const QvOptionNames> rows,
                 const QvOptionSink& sink, std::vector<std::string>& positional,
                 std::string& error) {
    return QvOptionReader(args, rows, sink, positional, error).Read();
}

std::string ExpandedHelp(const QvOptionNames& row) {
    std::string text(row.szHelp);
    const std::pair<std::string_view, long> bounds[] = {{"{min}", row.rule.nMin},
                                                        {"{max}", row.rule.nMax}};
    for (const auto& [key, nValue] : bounds) {
        // Searching again from the same place ends, since the digits put in cannot contain the
        // key.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
            text.replace(at, key.size(), std::to_string(nValue));
    }
    return text;
}

// With nColumn 22, "  -j, --threads N" is 17 characters long and is padded to 22. A left side of
// up to 20 characters stays on the line, which leaves at least two blanks before the help.
std::string OptionHelpText(std::span<const QvOptionNames> rows, std::size_t nColumn) {
    std::string text;
    for (const QvOptionNames& row : rows) {
        std::string left = "  ";
        left.append(row.szShort);
        if (!row.szShort.empty() && !row.szLong.empty())
            left.append(", ");
        left.append(row.szLong);
        if (!row.szValue.empty())
            left.append(" ").append(row.szValue);
        // Names too long for the column get their help on the next line, at the column.
        if (left.size() + 2 > nColumn)
            left.append("\n").append(nColumn, ' ');
        else
            left.resize(nColumn, ' ');
        text += left;
        for (const char c : ExpandedHelp(row)) {
            text += c;
            // The blanks after each line break keep the further help lines under the first.
            if (c == '\n')
                text.append(nColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

}  // namespace qv::cmdline
