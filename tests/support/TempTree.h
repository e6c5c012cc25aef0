// A temporary folder tree for tests, removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

class TempTree {
public:
    TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree();

    // The root folder, without a trailing separator.
    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    // Creates the file (and its missing folders) holding content.
    void AddFile(const std::string& relative, const std::string& content = "");
    void AddFolder(const std::string& relative);
    void AddLink(const std::string& relative, const std::string& target);
    // Whether the entry itself exists (a dangling link does).
    bool Exists(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    // Every entry below the root, or below the folder relative, relative to it and sorted;
    // folders end in "/", links are not followed.
    std::vector<std::string> List(const std::string& relative = "") const;
    // The names directly inside the folder relative, in the order its listing gives them.
    std::vector<std::string> ListingOrder(const std::string& relative) const;

    // Exists, Read and List reach entries by opening one folder after the other, so they
    // work below PATH_MAX and beyond it alike.

private:
    std::string m_root;
};

}  // namespace qvtest
