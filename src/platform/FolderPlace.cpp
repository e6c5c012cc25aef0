/*
 * Fills a folder's place from one statx call on its open descriptor, so no path is walked again.
 */
#include "platform/FolderPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <cerrno>

namespace qv::platform {

bool GetFolderPlace(const FolderHandle& folder, FolderPlace& place) {
    place = {};
    if (!folder.IsOpen()) {
        errno = EBADF;
        return false;
    }
    struct statx st {};
    // A kernel without statx (ENOSYS) still yields the identity, with bMountKnown left false;
    // other errors fail.
    if (::statx(folder.Descriptor(), "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &st) != 0)
        return errno == ENOSYS && folder.GetIdentity(place.identity);
    place.identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    place.identity.inode = st.stx_ino;
    // The attributes mask tells whether the root bit is reported at all; without it a clear bit
    // could not be read as "not a root".
    place.bMountKnown =
        (st.stx_mask & STATX_MNT_ID) != 0 && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    if (place.bMountKnown) {
        place.nMount = st.stx_mnt_id;
        place.bMountRoot = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    return true;
}

}  // namespace qv::platform
