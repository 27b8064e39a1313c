// Process helpers: the context thread, the working directory, the activation token.
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.hpp"

namespace negova::platform {
namespace {

void* run_task(void* task) {
    (*static_cast<const std::function<void()>*>(task))();
    return nullptr;
}

}  // namespace

bool run_with_stack(std::size_t bytes, const std::function<void()>& task) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    const bool created = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                         pthread_create(&thread, &attr, run_task, const_cast<std::function<void()>*>(&task)) == 0;
    pthread_attr_destroy(&attr);
    if (!created) return false;
    pthread_join(thread, nullptr);
    return true;
}

std::string working_directory() {
    std::string buf(4096, '\0');
    if (!getcwd(buf.data(), buf.size())) return {};
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

std::string activation_token() {
    // Wayland hands a token in XDG_ACTIVATION_TOKEN, X11 startup notification in DESKTOP_STARTUP_ID.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace negova::platform
