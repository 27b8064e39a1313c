// negova-server: settings → App → run.

#include "app/app.hpp"
#include "app/error_reports_command.hpp"
#include "app/set_rate_command.hpp"
#include "app/settings.hpp"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace negova;
    // An unset variable yields nothing, so settings can tell it apart from one set to an empty
    // string.
    const app::EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // argv[0] is skipped; args holds only the user's arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Subcommands are matched before settings are parsed; their exit code is returned directly and
    // the server never starts.
    if (!args.empty() && args.front() == "set-rate") {
        return app::run_set_rate(std::span(args).subspan(1), env, std::cout, std::cerr);
    }
    if (!args.empty() && args.front() == "error-reports") {
        return app::run_error_reports(std::span(args).subspan(1), env, std::cout, std::cerr);
    }
    std::optional<app::Settings> settings;
    try {
        settings = app::parse_settings(args, env);
    } catch (const app::SettingsError& e) {
        std::cerr << "negova-server: " << e.what() << "\n";
        // Exit code 2 marks bad settings, separate from 1 for a failure while starting or running.
        return 2;
    }
    // No settings without an error means usage was asked for, which exits with 0.
    if (!settings) {
        std::cout << app::usage();
        return 0;
    }

    try {
        app::App service(*settings, http::ServerOptions{.handle_signals = true,
                                                        .trusted_proxies = settings->trusted_proxies});
        // A host containing ':' is taken as an IPv6 literal and bracketed for the URL: "::1" is
        // shown as "[::1]".
        const bool ipv6 = settings->host.find(':') != std::string::npos;
        const auto host = ipv6 ? "[" + settings->host + "]" : settings->host;
        std::cout << "negova-server escuchando en http://" << host << ":" << service.port() << " ("
                  << service.database_kind() << ")" << std::endl;
        if (const auto& demo = service.demo_account()) {
            // Shown once, here only: the store keeps just its hash.
            std::cout << "\nNegocio de demostración creado. Entra en http://" << host << ":" << service.port()
                      << "/auth/login con\n  correo:     " << demo->first << "\n  contraseña: " << demo->second
                      << "\n(se muestra solo esta vez; cámbiala en /home/cambiar-contrasena)\n" << std::endl;
        }
        // run blocks; the stop message prints only after it returns.
        service.run();
        std::cout << "negova-server detenido" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "negova-server: " << e.what() << "\n";
        return 1;
    }
}
