// The desktop's default applications, through GLib's GIO: the content type of files with an
// extension, the default application of a type, and starting it for a file or an address as
// its desktop entry says.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// The content type of files named "*<extension>" (".txt" gives "text/plain") by the shared
// MIME database; empty for an empty extension or one the database does not know.
std::string ContentTypeOfExtension(std::string_view extension);

// The program the default application of contentType runs (the first word of its Exec line,
// found on PATH); empty when the type has no default application.
std::string DefaultProgramOfType(const std::string& contentType);

// DefaultProgramOfType of the extension's content type.
std::string FindAssociatedProgram(std::string_view extension);

enum class LaunchResult { Started, NoApplication, Failed };

struct LaunchReport {
    LaunchResult eResult = LaunchResult::NoApplication;
    // The desktop entry's command line and the target, for the log; empty without one.
    std::string strCommandLine;
};

// Starts the default application of contentType for one target, a local path or (bUri) an
// address, as its desktop entry says: the whole Exec line with its quoting and field codes,
// Terminal=, and the association rules of mimeapps.list. The target is an argument, never
// the program. The program starts with default signals, none blocked, and none of our
// descriptors; it is not waited for.
LaunchReport LaunchDefaultApplication(const std::string& contentType, const std::string& target,
                                      bool bUri);

}  // namespace qv::platform
