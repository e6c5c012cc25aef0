/*
 * Writes completion scripts for bash, zsh and fish from the option rows that also drive the reader
 * and the help. CompletionScript picks one builder per shell; the builders share the helpers that
 * list a row's names and flatten its help to one line. Text passes through two layers where
 * needed: first the escapes of the completion syntax, then the quoting of the shell that reads the
 * script. What is offered for positional words depends on whether the program takes folders or
 * files.
 */
#include "cmdline/QvShellCompletion.h"

#include <vector>

namespace qv::cmdline {
namespace {

// The help on one line: its lines joined by blanks.
std::string OneLineHelp(const QvOptionNames& row) {
    std::string text = ExpandedHelp(row);
    for (char& c : text) {
        if (c == '\n')
            c = ' ';
    }
    return text;
}

// The short name comes first, and a missing one is left out so that no empty word reaches a
// script. The views point at the text the row refers to, not at copies.
std::vector<std::string_view> NamesOfRow(const QvOptionNames& row) {
    std::vector<std::string_view> names;
    for (const std::string_view name : {row.szShort, row.szLong}) {
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// text inside single quotes of a POSIX shell.
std::string SingleQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside POSIX single quotes, so the quote is closed, an escaped
        // one added and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// text inside single quotes of fish, where a backslash escapes a quote or a backslash.
std::string FishQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// Characters other than ASCII letters, digits and underscores become underscores, so
// qvtrawlix-find gives _qvtrawlix_find.
std::string FunctionName(std::string_view program) {
    std::string name = "_";
    for (const char c : program) {
        const bool bWord =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += bWord ? c : '_';
    }
    return name;
}

// The names of every row (or of the rows that take a value), joined by separator.
std::string JoinNames(const QvCompletedProgram& completed, std::string_view separator,
                      bool bValueRowsOnly) {
    std::string names;
    for (const QvOptionNames& row : completed.rows) {
        if (bValueRowsOnly && row.szValue.empty())
            continue;
        for (const std::string_view name : NamesOfRow(row))
            names.append(names.empty() ? "" : separator).append(name);
    }
    return names;
}

// The script looks at the word before the cursor first. After an option that takes a value it
// returns with COMPREPLY empty, so neither option names nor paths are offered as the value.
// Otherwise a word starting with a dash completes to option names, and other words to folders or
// files.
std::string BashScript(const QvCompletedProgram& completed) {
    const std::string all = JoinNames(completed, " ", false);
    const std::string withValue = JoinNames(completed, "|", true);
    const std::string function = FunctionName(completed.szProgram);
    std::string script = "# bash completion for " + std::string(completed.szProgram) +
                         ", made from its option table.\n" + function +
                         "() {\n"
                         "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
                         "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                         "    COMPREPLY=()\n";
    // Without any option that takes a value the case pattern would be empty, which bash rejects as
    // a syntax error, so the whole block is left out.
    if (!withValue.empty()) {
        script +=
            "    case $prev in\n"
            "        " +
            withValue +
            ") return ;;\n"
            "    esac\n";
    }
    script +=
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W " +
        SingleQuoted(all) +
        " -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    COMPREPLY=($(compgen " +
        std::string(completed.positional == QvPositional::Folders ? "-d" : "-f") +
        " -- \"$cur\"))\n"
        "}\n"
        "complete -o filenames -F " +
        function + " " + std::string(completed.szProgram) + "\n";
    return script;
}

// A description inside the brackets of an _arguments option.
std::string ZshDescription(const QvOptionNames& row) {
    std::string text;
    for (const char c : OneLineHelp(row)) {
        // These characters have a meaning in an _arguments specification; a bare closing bracket,
        // for one, would end the description early.
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

// Builds one _arguments specification for one name of the row. For -j, --threads and N, the short
// name gives "*-j+[help]:N: " and the long one "*--threads=[help]:N: ". A switch with the names -a
// and --all gives "(-a --all)-a[help]", where the list in parentheses holds the names no longer
// offered once this one is used.
std::string ZshOption(const QvOptionNames& row, std::string_view name) {
    const bool bValue = !row.szValue.empty();
    const bool bShort = name.size() == 2 && name[1] != '-';
    std::string line;
    if (bValue) {
        // An option with a value may be given again (filters add up; a number is replaced).
        line = "*";
    } else {
        // A switch is offered once, by either of its names.
        line = "(";
        // The line already holds the opening parenthesis, so a size above 1 means a name came
        // before and a blank is due.
        for (const std::string_view other : NamesOfRow(row))
            line.append(line.size() > 1 ? " " : "").append(other);
        line += ")";
    }
    line += name;
    // In zsh "+" allows the value in the same word or the next, and "=" allows it after an equals
    // sign or in the next word. These are the forms the option reader accepts.
    if (bValue)
        line += bShort ? "+" : "=";
    line += "[" + ZshDescription(row) + "]";
    if (bValue)
        line += ":" + std::string(row.szValue) + ": ";
    return line;
}

// The -S flag stops zsh from offering options after "--", where the reader takes each word as
// positional. Each specification is preceded by a backslash and a line break, which keeps the
// whole call one command.
std::string ZshScript(const QvCompletedProgram& completed) {
    std::string script = "#compdef " + std::string(completed.szProgram) +
                         "\n# zsh completion for " + std::string(completed.szProgram) +
                         ", made from its option table.\n_arguments -S";
    for (const QvOptionNames& row : completed.rows) {
        for (const std::string_view name : NamesOfRow(row))
            script += " \\\n    " + SingleQuoted(ZshOption(row, name));
    }
    // The leading 1 limits this to the first positional word.
    script += " \\\n    " +
              SingleQuoted(completed.positional == QvPositional::Folders ? "1:folder:_files -/"
                                                                         : "1:file:_files") +
              "\n";
    return script;
}

std::string FishScript(const QvCompletedProgram& completed) {
    const std::string command = "complete -c " + std::string(completed.szProgram);
    std::string script = "# fish completion for " + std::string(completed.szProgram) +
                         ", made from its option table.\n";
    for (const QvOptionNames& row : completed.rows) {
        std::string line = command;
        // Fish wants names without their dashes: -s takes a single letter, -o a longer name with
        // one dash, and -l a name with two. The size tests skip a missing name and one that is
        // nothing but dashes.
        if (row.szShort.size() > 1)
            line +=
                (row.szShort.size() == 2 ? " -s " : " -o ") + std::string(row.szShort.substr(1));
        if (row.szLong.size() > 2)
            line += " -l " + std::string(row.szLong.substr(2));
        // -x tells fish that the option needs a value and that files are not to be suggested for
        // it.
        if (!row.szValue.empty())
            line += " -x";
        script += line + " -d " + FishQuoted(OneLineHelp(row)) + "\n";
    }
    // -f turns off fish's own file suggestions and -a puts folders in their place. The single
    // quotes delay the command until completion time, when there is a current word to complete.
    // For files no line is needed, as fish suggests them by itself.
    if (completed.positional == QvPositional::Folders)
        script += command + " -f -a '(__fish_complete_directories (commandline -ct))'\n";
    return script;
}

}  // namespace

std::string CompletionScript(QvShell shell, const QvCompletedProgram& completed) {
    switch (shell) {
        case QvShell::Bash:
            return BashScript(completed);
        case QvShell::Zsh:
            return ZshScript(completed);
        case QvShell::Fish:
            return FishScript(completed);
    }
    // Reached only by a value outside the enumerators, which yields an empty script.
    return {};
}

// The names follow where each shell looks: zsh finds completion functions in files starting with
// an underscore, fish in files named after the command with .fish added, and bash-completion in
// files named after the command.
std::string CompletionFileName(QvShell shell, std::string_view program) {
    switch (shell) {
        case QvShell::Bash:
            return std::string(program);
        case QvShell::Zsh:
            return "_" + std::string(program);
        case QvShell::Fish:
            return std::string(program) + ".fish";
    }
    return {};
}

}  // namespace qv::cmdline
