// A tree on a file system of its own: an ext4 image on a loop device with direct I/O, mounted
// again before every run so that nothing of it is cached. Needs root, losetup and mkfs.ext4.
#pragma once

#include <string>

#include "SyntheticTree.h"

namespace qvbench {

class ColdTree {
public:
    ColdTree() = default;
    ColdTree(const ColdTree&) = delete;
    ColdTree& operator=(const ColdTree&) = delete;
    // Unmounts and lets go of the loop device; the image stays for the next run.
    ~ColdTree();

    // Makes (or finds) the image, attaches and mounts it at mountPoint and builds the tree
    // inside. False with the reason in why.
    bool Open(const std::string& image, const std::string& mountPoint, const TreeShape& shape,
              std::string& why);
    // Unmounts and mounts again: the next run reads everything from the device.
    bool Remount();
    const std::string& Tree() const { return m_tree; }

private:
    bool Mount();
    void Unmount();

    std::string m_device;
    std::string m_mountPoint;
    std::string m_tree;
    bool m_bMounted = false;
};

}  // namespace qvbench
