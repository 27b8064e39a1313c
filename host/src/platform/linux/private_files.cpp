#include "platform/linux/private_files.hpp"

#include <ftw.h>
#include <glib.h>
#include <sys/stat.h>

#include <optional>

namespace negova::platform::linux_gtk {
namespace {

std::optional<mode_t> user_umask;

int close_entry(const char* path, const struct stat* st, int type, FTW*) {
    // Links are left alone: their target may be anywhere.
    if (type != FTW_SL && type != FTW_SLN && (st->st_mode & 077) != 0) chmod(path, st->st_mode & 0700);
    return 0;
}

}  // namespace

void keep_files_private() {
    const mode_t given = umask(077);
    if (!user_umask) user_umask = given;
}

void with_user_umask(const std::function<void()>& start) {
    if (!user_umask) return start();
    // The loop thread is the only one starting programs or web processes, so no other
    // start can see the user's umask meanwhile.
    const mode_t ours = umask(*user_umask);
    start();
    umask(ours);
}

void make_private_folder(const std::string& folder) {
    g_mkdir_with_parents(folder.c_str(), 0700);
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0)
        nftw(folder.c_str(), close_entry, 16, FTW_PHYS);
}

}  // namespace negova::platform::linux_gtk
