// Runs a test body where file modes count: in a forked child that, when the tests run as
// root, first hands a folder tree to an ordinary user and drops to that user's id.
#pragma once

#include <functional>
#include <string>

namespace qvtest {

// The user id the child drops to when running as root (nobody).
inline constexpr unsigned kOrdinaryUserId = 65534;

// Hands every entry of tree (as root only) to the ordinary user, forks, drops root in the
// child and runs body there. body returns an empty text on success, else what went wrong;
// the result is that text, or why the child could not run or report.
std::string RunAsOrdinaryUser(const std::string& tree, const std::function<std::string()>& body);

}  // namespace qvtest
