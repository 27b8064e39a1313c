/*
 * Stores exchange rates an operator sets by hand. The rate flags are pulled out of the arguments
 * into ManualRates, and the rest go to parse_settings to find the store. TasaService::set_manual
 * saves the rates, and the current rates are then printed as JSON. Exit codes are 2 for bad flags
 * or rates the service refuses, 1 for a store failure and 0 otherwise.
 */
#include "app/set_rate_command.hpp"

#include "common/json_text.hpp"
#include "db/database.hpp"
#include "modules/tasa/tasa_service.hpp"

#include <charconv>
#include <ostream>
#include <vector>

namespace negova::app {
namespace {

// Derives from std::invalid_argument so the argument loop's catch reports it with exit status 2.
struct Usage : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Parses the whole text as a double with from_chars, so the decimal separator is always a point:
// "36.5" gives 36.5, while "36,5" stops at the comma and is refused.
double rate_value(const std::string& flag, const std::string& text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) throw Usage(flag + " \"" + text + "\" no es un número (use punto decimal: 36.5)");
    return value;
}

}  // namespace

int run_set_rate(std::span<const std::string> args, const EnvLookup& env, std::ostream& out, std::ostream& err) {
    modules::tasa::ManualRates rates;
    std::vector<std::string> store_args;
    std::optional<Settings> settings;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const auto& flag = args[i];
            const bool ours = flag == "--oficial" || flag == "--paralelo" || flag == "--euro" || flag == "--fecha";
            if (!ours) {
                store_args.push_back(flag);
                continue;
            }
            if (i + 1 >= args.size()) throw Usage(flag + " necesita un valor");
            const auto& value = args[++i];
            // The date is passed on as written, and set_manual may refuse it. Rates that are not
            // given keep the values ManualRates starts with.
            if (flag == "--fecha") rates.fecha = value;
            else if (flag == "--oficial") rates.oficial = rate_value(flag, value);
            else if (flag == "--paralelo") rates.paralelo = rate_value(flag, value);
            else rates.euro = rate_value(flag, value);
        }
        settings = parse_settings(store_args, env);
        if (!settings) {
            out << usage();
            return 0;
        }
    } catch (const std::invalid_argument& e) {
        err << "negova-server set-rate: " << e.what() << "\n";
        return 2;
    } catch (const SettingsError& e) {
        err << "negova-server set-rate: " << e.what() << "\n";
        return 2;
    }

    try {
        std::error_code ec;
        // Errors are ignored here; if the folder is still missing, db::open fails and the outer
        // catch answers 1.
        std::filesystem::create_directories(settings->data_dir, ec);
        auto db = db::open(settings->database_url, settings->data_dir);
        modules::tasa::TasaService tasas(*db, nullptr);
        // An invalid_argument from set_manual means the operator's input was refused, so it
        // answers 2 rather than 1.
        try {
            tasas.set_manual(rates);
        } catch (const std::invalid_argument& e) {
            db->close();
            err << "negova-server set-rate: " << e.what() << "\n";
            return 2;
        }
        out << "Tasa guardada: " << common::json_text(tasas.current()) << "\n";
        db->close();
        return 0;
    } catch (const std::exception& e) {
        err << "negova-server set-rate: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace negova::app
