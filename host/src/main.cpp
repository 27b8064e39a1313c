// Negova App desktop host: one instance, the main window on the embedded interface, the tray.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_table.hpp"
#include "core/bridge_script.hpp"
#include "core/host.hpp"
#include "core/identity.hpp"
#include "core/single_instance.hpp"
#include "embedded/bundles.hpp"
#include "platform/platform.hpp"

namespace {

// 8 MiB of stack for the thread that builds the context.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

struct Context {
    negova::core::AssetTable interface_files;
    std::string icon_png;
};

Context build_context() {
    const negova::core::AssetTable resources(negova::embedded::host_resources());
    auto icon = resources.read("/icon-32.png");
    // A missing icon is thrown inside build_context, so it ends in the exit code 101 below.
    if (!icon) throw std::runtime_error("window icon missing");
    return {negova::core::AssetTable(negova::embedded::interface_files()), std::move(*icon)};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace negova;
    auto instance = platform::make_instance(core::kIdentity.identifier);
    const core::InstanceMessage message{
        core::join_start_data(platform::working_directory(), std::vector<std::string>(argv + 1, argv + argc)),
        platform::activation_token()};
    // The lock is settled first, so a start whose message was taken exits with 0 before any
    // interface or platform is built.
    const auto decision = core::settle_start(*instance, core::encode(message), core::steady_start_clock());
    if (decision == core::StartDecision::HandOverAndExit) return 0;

    std::optional<Context> context;
    bool built = false;
    // An exception while building is printed and leaves built false, which leads to exit code 101.
    // A false return from run_with_stack aborts the process.
    const bool ran = platform::run_with_stack(kContextStack, [&] {
        try {
            context.emplace(build_context());
            built = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "negova-desktop: %s\n", e.what());
        }
    });
    if (!ran) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        std::abort();
    }
    if (!built) return 101;

    auto platform = platform::make_platform();
    // Only the lock holder serves. RunWithoutEndpoint still opens a full window, but passes a null
    // instance, so nothing listens for later starts.
    const bool serving = decision == core::StartDecision::RunAsFirst;
    core::Host host(*platform, serving ? instance.get() : nullptr, core::new_bridge_key());
    // Before the window: later starts must not wait for it. What they send runs once the loop does.
    if (serving) instance->serve(*platform, [&host](std::string message) { host.on_instance_message(message); });
    // context holds a value here because built was true.
    platform->start({.assets = context->interface_files,
                     .icon_png = context->icon_png,
                     .bridge_script = core::bridge_script(platform->page_transport(), host.bridge_key()),
                     .events = host});
    // The host is told of the window only after start has made it; run then stays in the
    // platform's loop and returns its exit code.
    host.window_created();
    return platform->run();
}
