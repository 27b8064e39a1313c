/*
 * Reads the newest error reports from the store for an operator. --limit is taken out of the
 * arguments and the rest go to parse_settings to find the store. Each report from
 * SupportService::latest is printed as one JSON line. Argument errors answer 2, store failures
 * answer 1, and help or success answer 0.
 */
#include "app/error_reports_command.hpp"

#include "common/json_text.hpp"
#include "db/database.hpp"
#include "modules/support/support_service.hpp"

#include <charconv>
#include <ostream>
#include <vector>

namespace negova::app {

int run_error_reports(std::span<const std::string> args, const EnvLookup& env, std::ostream& out, std::ostream& err) {
    constexpr std::string_view kName = "negova-server error-reports: ";
    std::int64_t limit = 50;
    std::vector<std::string> store_args;
    std::optional<Settings> settings;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] != "--limit") {
                store_args.push_back(args[i]);
                continue;
            }
            // Only the separate form `--limit N` is taken here, and the last one given wins. A
            // missing value parses as empty and is refused; `--limit=N` goes on to parse_settings,
            // which rejects it as an unknown option.
            const std::string text = i + 1 < args.size() ? args[++i] : "";
            const auto* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, limit);
            if (ec != std::errc() || ptr != end || limit < 1 || limit > 1000) {
                err << kName << "--limit necesita un número entre 1 y 1000\n";
                return 2;
            }
        }
        settings = parse_settings(store_args, env);
    } catch (const SettingsError& e) {
        err << kName << e.what() << "\n";
        return 2;
    }
    // No settings means --help was asked for, so the usage is printed and the command succeeds.
    if (!settings) {
        out << usage();
        return 0;
    }
    try {
        auto db = db::open(settings->database_url, settings->data_dir);
        for (const auto& report : modules::support::SupportService(*db).latest(limit)) {
            out << common::json_text(report) << "\n";
        }
        db->close();
        return 0;
    } catch (const std::exception& e) {
        err << kName << e.what() << "\n";
        return 1;
    }
}

}  // namespace negova::app
