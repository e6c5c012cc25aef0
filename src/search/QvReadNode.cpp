#include "search/QvReadNode.h"

namespace qv {

void FreeNodeTree(std::unique_ptr<QvReadNode> pRoot) {
    std::vector<std::unique_ptr<QvReadNode>> pending;
    pending.push_back(std::move(pRoot));
    while (!pending.empty()) {
        std::unique_ptr<QvReadNode> pNode = std::move(pending.back());
        pending.pop_back();
        if (!pNode)
            continue;
        for (QvListedEntry& entry : pNode->entries) {
            if (entry.pChild)
                pending.push_back(std::move(entry.pChild));
        }
    }
}

}  // namespace qv
