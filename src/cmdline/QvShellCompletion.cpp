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
std::string JoinNames(const QvCompletionSpec& spec, std::string_view separator,
                      bool bValueRowsOnly) {
    std::string names;
    for (const QvOptionNames& row : spec.rows) {
        if (bValueRowsOnly && row.szValue.empty())
            continue;
        for (const std::string_view name : NamesOfRow(row))
            names.append(names.empty() ? "" : separator).append(name);
    }
    return names;
}

std::string BashScript(const QvCompletionSpec& spec) {
    const std::string all = JoinNames(spec, " ", false);
    const std::string withValue = JoinNames(spec, "|", true);
    const std::string function = FunctionName(spec.szProgram);
    std::string script = "# bash completion for " + std::string(spec.szProgram) +
                         ", made from its option table.\n" + function +
                         "() {\n"
                         "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
                         "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                         "    COMPREPLY=()\n";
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
        std::string(spec.positional == QvPositional::Folders ? "-d" : "-f") +
        " -- \"$cur\"))\n"
        "}\n"
        "complete -o filenames -F " +
        function + " " + std::string(spec.szProgram) + "\n";
    return script;
}

// A description inside the brackets of an _arguments spec.
std::string ZshDescription(const QvOptionNames& row) {
    std::string text;
    for (const char c : OneLineHelp(row)) {
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

std::string ZshSpec(const QvOptionNames& row, std::string_view name) {
    const bool bValue = !row.szValue.empty();
    const bool bShort = name.size() == 2 && name[1] != '-';
    std::string spec;
    if (bValue) {
        // An option with a value may be given again (filters add up; a number is replaced).
        spec = "*";
    } else {
        // A switch is offered once, by either of its names.
        spec = "(";
        for (const std::string_view other : NamesOfRow(row))
            spec.append(spec.size() > 1 ? " " : "").append(other);
        spec += ")";
    }
    spec += name;
    if (bValue)
        spec += bShort ? "+" : "=";
    spec += "[" + ZshDescription(row) + "]";
    if (bValue)
        spec += ":" + std::string(row.szValue) + ": ";
    return spec;
}

std::string ZshScript(const QvCompletionSpec& spec) {
    std::string script = "#compdef " + std::string(spec.szProgram) + "\n# zsh completion for " +
                         std::string(spec.szProgram) +
                         ", made from its option table.\n_arguments -S";
    for (const QvOptionNames& row : spec.rows) {
        for (const std::string_view name : NamesOfRow(row))
            script += " \\\n    " + SingleQuoted(ZshSpec(row, name));
    }
    script += " \\\n    " +
              SingleQuoted(spec.positional == QvPositional::Folders ? "1:folder:_files -/"
                                                                    : "1:file:_files") +
              "\n";
    return script;
}

std::string FishScript(const QvCompletionSpec& spec) {
    const std::string command = "complete -c " + std::string(spec.szProgram);
    std::string script =
        "# fish completion for " + std::string(spec.szProgram) + ", made from its option table.\n";
    for (const QvOptionNames& row : spec.rows) {
        std::string line = command;
        if (row.szShort.size() > 1)
            line +=
                (row.szShort.size() == 2 ? " -s " : " -o ") + std::string(row.szShort.substr(1));
        if (row.szLong.size() > 2)
            line += " -l " + std::string(row.szLong.substr(2));
        if (!row.szValue.empty())
            line += " -x";
        script += line + " -d " + FishQuoted(OneLineHelp(row)) + "\n";
    }
    if (spec.positional == QvPositional::Folders)
        script += command + " -f -a '(__fish_complete_directories (commandline -ct))'\n";
    return script;
}

}  // namespace

std::string CompletionScript(QvShell shell, const QvCompletionSpec& spec) {
    switch (shell) {
        case QvShell::Bash:
            return BashScript(spec);
        case QvShell::Zsh:
            return ZshScript(spec);
        case QvShell::Fish:
            return FishScript(spec);
    }
    return {};
}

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
