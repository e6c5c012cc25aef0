/*
 * Prepares an ext4 image, attaches it to a loop device, mounts it and puts a synthetic tree
 * inside, by running the system's own tools. Open has to come first, because it fills in the
 * device and mount point that Mount, Unmount and Remount work with. The destructor undoes the
 * mount and then the attachment.
 */
#include "ColdTree.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "BenchRun.h"

namespace qvbench {
namespace {

// Enough inodes for the tree; the image is sparse, so its size costs nothing unused.
constexpr const char* kImageSize = "2G";
constexpr const char* kInodes = "600000";

// The first line a program prints, without its line feed; empty when it fails.
std::string FirstLine(const std::string& command) {
    std::string line;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

}  // namespace

ColdTree::~ColdTree() {
    Unmount();
    if (!m_device.empty())
        RunQuiet({"losetup", "-d", m_device});
}

bool ColdTree::Open(const std::string& image, const std::string& mountPoint, const TreeShape& shape,
                    std::string& why) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) {
        why = "not running as root";
        return false;
    }
    if (!fs::exists(image) && (!RunQuiet({"truncate", "-s", kImageSize, image}).ok ||
                               !RunQuiet({"mkfs.ext4", "-q", "-F", "-N", kInodes, image}).ok)) {
        why = "could not make the file system image " + image;
        return false;
    }
    // --show prints the device that --find chose, such as /dev/loop0; mounting and detaching
    // depend on that name, and an empty one means that losetup failed.
    m_device = FirstLine("losetup --direct-io=on --find --show '" + image + "' 2>/dev/null");
    if (m_device.empty()) {
        why = "no loop device with direct I/O";
        return false;
    }
    m_mountPoint = mountPoint;
    std::error_code ec;
    fs::create_directories(mountPoint, ec);
    if (!Mount()) {
        why = "could not mount " + m_device + " at " + mountPoint;
        return false;
    }
    m_tree = mountPoint + "/tree";
    if (EnsureSyntheticTree(m_tree, shape) == 0) {
        why = "could not build the tree in " + m_tree;
        return false;
    }
    // Building the tree can leave its entries in the cache; the remount drops them, so the first
    // run starts cold too.
    return Remount();
}

bool ColdTree::Remount() {
    Unmount();
    return Mount();
}

bool ColdTree::Mount() {
    // The exit code is tested rather than ok, since ok also accepts 1 and a mount that failed with
    // 1 must not count.
    m_bMounted = RunQuiet({"mount", "-o", "noatime", m_device, m_mountPoint}).exitCode == 0;
    return m_bMounted;
}

void ColdTree::Unmount() {
    if (m_bMounted)
        RunQuiet({"umount", m_mountPoint});
    m_bMounted = false;
}

}  // namespace qvbench
