// Shell completions (bash, zsh, fish) made from a program's option table, so that they offer
// exactly the options the program reads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cmdline/QvOptionTable.h"

namespace qv::cmdline {

enum class QvShell { Bash, Zsh, Fish };

// What a word that is not an option completes to.
enum class QvPositional { Folders, Files };

struct QvCompletedProgram {
    std::string_view szProgram;  // "qvtrawlix-find"
    std::span<const QvOptionNames> rows;
    QvPositional positional = QvPositional::Files;
};

// The script that shell loads for the program. Options with a value complete to nothing; the
// help, on one line, describes each option where the shell shows descriptions.
std::string CompletionScript(QvShell shell, const QvCompletedProgram& completed);

// The file name the shell looks for in its completion folder.
std::string CompletionFileName(QvShell shell, std::string_view program);

}  // namespace qv::cmdline
