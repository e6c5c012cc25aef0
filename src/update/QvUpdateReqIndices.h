// The request indices of the update chain's three steps, and the replies still to come.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

enum class QvUpdateStep { VersionCheck, SetupFileUrl, Download, None };

// Which step a reply belongs to, and the chain that sent it.
struct QvUpdateRoute {
    QvUpdateStep eStep = QvUpdateStep::None;
    int nChain = 0;
};

// A reply can reach its callback before the submitting call has returned its index. While
// a submission is under way, a reply of the same request kind (form POST or file GET) that
// matches no stored index waits for the index instead of being dropped; no lock is held
// while the submitting call runs (a download may wait there for a free work item).
class QvUpdateReqIndices {
public:
    QvUpdateReqIndices() = default;
    QvUpdateReqIndices(const QvUpdateReqIndices&) = delete;
    QvUpdateReqIndices& operator=(const QvUpdateReqIndices&) = delete;

    // A click: the indices of the chain before are forgotten, so its late replies and its
    // follow-up steps are ignored. Returns the new chain's number.
    int BeginChain();

    // Call before submitting a step of nChain; false when a newer chain has begun (nothing
    // must be sent then). Every true must be followed by one EndSubmit.
    bool BeginSubmit(QvUpdateStep eStep, int nChain);
    // The index the submitting call returned (-1 when no reply will come); it is kept only
    // while nChain is the newest chain.
    void EndSubmit(QvUpdateStep eStep, int nChain, int nReqIdx);

    // The step of a reply with this request index. A final reply uses its index up, so a
    // work item that later carries another request is never taken for this step.
    QvUpdateRoute Route(int nReqIdx, bool bFileGet, bool bFinal);
    // The handler of a final reply has returned.
    void ReplyDone();

    // True once every request submitted has delivered its final reply and its handler has
    // returned; false when the limit passed first.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    void WaitUntilIdle();

private:
    struct Slot {
        int nReqIdx = -1;
        int nSubmitting = 0;
    };

    static bool IsFileGet(QvUpdateStep eStep) { return eStep == QvUpdateStep::Download; }
    Slot& SlotOf(QvUpdateStep eStep) { return m_slots[static_cast<int>(eStep)]; }
    bool AnySubmitting(bool bFileGet) const;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    // m_nVerChkReqIdx, m_nFileUrlReqIdx and m_nDownloadReqIdx, in the order of the steps.
    Slot m_slots[3];
    int m_nChain = 0;
    int m_nOutstanding = 0;
};
