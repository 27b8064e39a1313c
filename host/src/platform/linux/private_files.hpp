#pragma once
// What the host writes (the web view's storage with the bearer token, cookies, caches) is
// the user's alone. WebKit's own processes write those files, so a umask is what reaches
// them all from the moment each file is created; setting modes afterwards would leave
// every new file open for a while and miss files WebKit creates later.
#include <functional>
#include <string>

namespace negova::platform::linux_gtk {

/// From here on, files and folders made by this process and the web processes it starts
/// are closed to group and others. Remembers the umask the user gave us.
void keep_files_private();

/// Runs `start`, which starts another program (the browser, a new copy of the host), under
/// the user's own umask, so that program does not inherit ours.
void with_user_umask(const std::function<void()>& start);

/// Creates `folder` and its missing parents as 0700. An existing folder open to others is
/// closed, and so is everything in it, as it was written before these rules.
void make_private_folder(const std::string& folder);

}  // namespace negova::platform::linux_gtk
