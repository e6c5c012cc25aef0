// Writes the bash, zsh and fish completions of qvtrawlix-find, made from its option table, into
// the folder given; the build runs it, so a new row of the table is completed without more work.
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/QvFindArguments.h"
#include "cmdline/QvShellCompletion.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using qv::cmdline::QvShell;
    const std::vector<qv::cmdline::QvOptionNames> rows =
        qv::cmdline::NamesOf(qv::FindOptionTable());
    const qv::cmdline::QvCompletedProgram completed{"qvtrawlix-find", rows,
                                                    qv::cmdline::QvPositional::Folders};
    for (const QvShell shell : {QvShell::Bash, QvShell::Zsh, QvShell::Fish}) {
        const std::string path = std::string(argv[1]) + "/" +
                                 qv::cmdline::CompletionFileName(shell, completed.szProgram);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << qv::cmdline::CompletionScript(shell, completed);
        file.close();
        if (!file) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
