/*
 * Turns command-line flags and NEGOVA_* environment variables into Settings. parse_settings first
 * collects the flags, then walks kOptions, taking each setting from its flags if any were given
 * and otherwise from its variable. Each value goes to apply, which checks and stores it through
 * small validators that throw SettingsError naming the offending flag or variable. Values that may
 * hold secrets are refused without being echoed. The SMTP password is read only from a file or its
 * own variable, and the SMTP settings are checked together at the end.
 */
#include "app/settings.hpp"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <regex>

namespace negova::app {
namespace {

// One entry per setting; apply switches on it, and its place in kOptions fixes the order in which
// settings are applied.
enum class Key { listen, data_dir, database_url, static_dir, public_url, trusted_proxy, mail_limits, cors_origin, log_level, rates_url, demo, mail_from, partner_token, partner_email, secrets_key_file, smtp_url, smtp_user, smtp_password_file, smtp_ca_file, pdf_fonts };

struct Option {
    Key key;
    std::string_view flag;
    std::string_view env;
};

// Table order is application order, because parse_settings walks it from top to bottom. Each key
// appears exactly once. The SMTP cross-checks run only after the whole table has been applied.
constexpr std::array kOptions{
    Option{Key::listen, "--listen", "NEGOVA_LISTEN"},
    Option{Key::data_dir, "--data-dir", "NEGOVA_DATA_DIR"},
    Option{Key::database_url, "--database-url", "NEGOVA_DATABASE_URL"},
    Option{Key::static_dir, "--static-dir", "NEGOVA_STATIC_DIR"},
    Option{Key::public_url, "--public-url", "NEGOVA_PUBLIC_URL"},
    Option{Key::trusted_proxy, "--trusted-proxy", "NEGOVA_TRUSTED_PROXY"},
    Option{Key::mail_limits, "--mail-limits", "NEGOVA_MAIL_LIMITS"},
    Option{Key::cors_origin, "--cors-origin", "NEGOVA_CORS_ORIGINS"},
    Option{Key::log_level, "--log-level", "NEGOVA_LOG_LEVEL"},
    Option{Key::rates_url, "--rates-url", "NEGOVA_RATES_URL"},
    Option{Key::demo, "--demo", "NEGOVA_DEMO"},
    Option{Key::mail_from, "--mail-from", "NEGOVA_MAIL_FROM"},
    Option{Key::partner_token, "--partner-token", "NEGOVA_PARTNER_TOKEN"},
    Option{Key::partner_email, "--partner-email", "NEGOVA_PARTNER_EMAIL"},
    Option{Key::secrets_key_file, "--secrets-key-file", "NEGOVA_SECRETS_KEY_FILE"},
    Option{Key::smtp_url, "--smtp-url", "NEGOVA_SMTP_URL"},
    Option{Key::smtp_user, "--smtp-user", "NEGOVA_SMTP_USER"},
    Option{Key::smtp_password_file, "--smtp-password-file", "NEGOVA_SMTP_PASSWORD_FILE"},
    Option{Key::smtp_ca_file, "--smtp-ca-file", "NEGOVA_SMTP_CA_FILE"},
    Option{Key::pdf_fonts, "--pdf-fonts", "NEGOVA_PDF_FONTS"},
};

/// The SMTP password's only variable; there is no flag, so it never shows in a process list.
constexpr std::string_view kSmtpPasswordEnv = "NEGOVA_SMTP_PASSWORD";

// Builds the error from the setting's name (flag or variable) and the refused value. It is used
// only where showing the value is harmless; secrets and URLs that may carry credentials throw
// their own text instead.
[[noreturn]] void refuse(std::string_view source, std::string_view value, std::string_view why) {
    throw SettingsError(std::string(source) + " \"" + std::string(value) + "\" no es válido: " + std::string(why));
}

void set_listen(Settings& s, std::string_view source, const std::string& value) {
    static const std::regex kForm(R"(^(\[[0-9A-Fa-f:.]+\]|[0-9.]+|localhost):([0-9]{1,5})$)");
    std::smatch m;
    if (!std::regex_match(value, m, kForm)) refuse(source, value, "se espera DIRECCIÓN:PUERTO, p. ej. 127.0.0.1:8080");
    std::string host = m[1].str();
    if (host == "localhost") host = "127.0.0.1";
    // Strips the brackets from the IPv6 form, so a host containing ':' came from brackets and
    // skips the IPv4 check below.
    if (host.front() == '[') host = host.substr(1, host.size() - 2);
    // The first pattern lets through forms such as "999.1"; this one allows exactly four octets,
    // each from 0 to 255.
    static const std::regex kIpv4(R"(^((25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])$)");
    if (host.find(':') == std::string::npos && !std::regex_match(host, kIpv4)) {
        refuse(source, value, "la dirección no es una IP");
    }
    // At most five digits, so stoul cannot overflow; 65536 to 99999 are refused next.
    const auto port = std::stoul(m[2].str());
    if (port > 65535) refuse(source, value, "el puerto debe estar entre 0 y 65535");
    s.host = host;
    s.port = static_cast<std::uint16_t>(port);
}

// "CLIENTE,ORGANIZACION,TOTAL": requests that may send mail per hour, each a whole number above 0.
void set_mail_limits(Settings& s, std::string_view source, const std::string& value) {
    // Up to seven digits each, so stol stays in range, and spaces around numbers and commas are
    // allowed. For example, " 10, 20 ,500" gives 10 per client, 20 per organization and 500
    // overall, while "10,0,500" is refused.
    static const std::regex kForm(R"(^\s*([0-9]{1,7})\s*,\s*([0-9]{1,7})\s*,\s*([0-9]{1,7})\s*$)");
    std::smatch m;
    const bool valid = std::regex_match(value, m, kForm) && std::stol(m[1].str()) > 0 && std::stol(m[2].str()) > 0 &&
                       std::stol(m[3].str()) > 0;
    if (!valid) refuse(source, value, "se esperan tres números mayores que 0: por cliente, por organización y en total");
    s.mail_limits.per_client = std::stol(m[1].str());
    s.mail_limits.per_organization = std::stol(m[2].str());
    s.mail_limits.overall = std::stol(m[3].str());
}

void add_origin(Settings& s, std::string_view source, std::string value) {
    // An exact origin: scheme://host[:port], nothing after it; never "*" or "null".
    static const std::regex kOrigin(R"(^[a-z][a-z0-9+.-]*://[A-Za-z0-9.-]+(:[0-9]{1,5})?$|^[a-z][a-z0-9+.-]*://\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$)");
    if (!std::regex_match(value, kOrigin)) {
        refuse(source, value, "se espera un origen exacto como https://tienda.ejemplo.com (sin ruta ni barra final)");
    }
    s.cors_origins.push_back(std::move(value));
}

/// An http(s) base address without a trailing slash; empty stays empty.
std::string base_url(std::string_view source, const std::string& value) {
    std::string url = value;
    while (!url.empty() && url.back() == '/') url.pop_back();
    static const std::regex kUrl(R"(^https?://[^\s/?#]+(/[^\s?#]*)?$)");
    if (!url.empty() && !std::regex_match(url, kUrl)) refuse(source, value, "se espera http://… o https://…");
    return url;
}

// The file's first line; the password itself never reaches an error text.
std::string read_password_file(std::string_view source, const std::string& path) {
    // Binary mode keeps a Windows line end as '\r', which is removed below. Only the first line
    // counts, so a trailing newline does no harm.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) refuse(source, path, "no se pudo leer el archivo");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) refuse(source, path, "el archivo no tiene una contraseña en su primera línea");
    return line;
}

void apply(Settings& s, Key key, std::string_view source, const std::string& value) {
    switch (key) {
        case Key::listen:
            return set_listen(s, source, value);
        case Key::data_dir:
            // An empty data folder is refused; there is no "unset" for it.
            if (value.empty()) refuse(source, value, "no puede estar vacío");
            s.data_dir = value;
            return;
        case Key::database_url:
            // Empty selects SQLite in the data folder, and both PostgreSQL schemes are stored as
            // given.
            if (!value.empty() && !value.starts_with("postgresql://") && !value.starts_with("postgres://")) {
                // The value may hold a password: name the setting, not its content.
                throw SettingsError(std::string(source) + " no es válido: se espera vacío (SQLite) o postgresql://…");
            }
            s.database_url = value;
            return;
        case Key::static_dir: {
            // The error_code form makes a permission or I/O error count as "not a folder" instead
            // of throwing.
            std::error_code ec;
            if (!value.empty() && !std::filesystem::is_directory(value, ec)) {
                refuse(source, value, "la carpeta no existe");
            }
            s.static_dir = value;
            return;
        }
        case Key::public_url:
            s.public_url = base_url(source, value);
            return;
        case Key::mail_limits:
            return set_mail_limits(s, source, value);
        case Key::trusted_proxy:
            try {
                // The proxy parser's own message becomes the reason given in the refusal.
                s.trusted_proxies = http::TrustedProxies::parse(value);
            } catch (const std::invalid_argument& e) {
                refuse(source, value, e.what());
            }
            return;
        case Key::rates_url:
            s.rates_url = base_url(source, value);
            return;
        case Key::pdf_fonts:
            if (!common::pdf_fonts_present(value)) {
                refuse(source, value, "la carpeta no tiene DejaVuSans.ttf y DejaVuSans-Bold.ttf");
            }
            s.pdf_fonts = value;
            return;
        case Key::demo:
            // Only these four spellings are accepted; anything else, including "yes" or "TRUE", is
            // refused rather than read as false.
            if (value != "true" && value != "false" && value != "1" && value != "0") {
                refuse(source, value, "se espera true o false");
            }
            s.demo = value == "true" || value == "1";
            return;
        case Key::mail_from:
            if (value.empty() || value.find_first_of("\r\n") != std::string::npos) refuse(source, value, "una sola línea");
            s.mail_from = value;
            return;
        case Key::partner_token:
            // Never echo a secret into an error line.
            if (!value.empty() && value.size() < 32) {
                throw SettingsError(std::string(source) + " no es válido: debe tener al menos 32 caracteres");
            }
            s.partner_token = value;
            return;
        case Key::partner_email:
            s.partner_email = value;
            return;
        case Key::secrets_key_file:
            s.secrets_key_file = value;
            return;
        case Key::smtp_url:
            // Empty clears any SMTP server set so far.
            if (value.empty()) {
                s.smtp.reset();
                return;
            }
            s.smtp = modules::mail::parse_smtp_url(value);
            // The value may carry a user and password: name the setting, not its content.
            if (!s.smtp) {
                throw SettingsError(std::string(source) +
                                    " no es válido: se espera smtp://servidor[:puerto] (STARTTLS) o smtps://servidor[:puerto]"
                                    " (TLS), sin usuario ni contraseña");
            }
            return;
        case Key::smtp_user:
            s.smtp_user = value;
            return;
        case Key::smtp_password_file:
            // Only a named file is read. Otherwise the password may still come from
            // NEGOVA_SMTP_PASSWORD after the table has been applied.
            if (!value.empty()) s.smtp_password = read_password_file(source, value);
            return;
        case Key::smtp_ca_file: {
            std::error_code ec;
            if (!value.empty() && !std::filesystem::is_regular_file(value, ec)) refuse(source, value, "el archivo no existe");
            s.smtp_ca_file = value;
            return;
        }
        case Key::cors_origin:
            return add_origin(s, source, value);
        case Key::log_level: {
            // Names must match exactly, in lowercase. After the loop, refuse throws, so this case
            // never ends without setting a level.
            static constexpr std::array<std::pair<std::string_view, log::Level>, 4> kLevels{{
                {"error", log::Level::error},
                {"warn", log::Level::warn},
                {"info", log::Level::info},
                {"debug", log::Level::debug},
            }};
            for (const auto& [name, level] : kLevels) {
                if (name == value) {
                    s.log_level = level;
                    return;
                }
            }
            refuse(source, value, "se espera error, warn, info o debug");
        }
    }
}

// Splits the variable's comma list and trims spaces at both ends, dropping empty items. For
// example, "a, ,b," gives ["a", "b"], and an empty text gives nothing.
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= test still looks at the empty item after a final comma. start then passes the end and
    // the loop stops.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        auto item = text.substr(start, comma - start);
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
        start = comma + 1;
    }
    return out;
}

}  // namespace

// Answers nullopt for --help or -h and a filled Settings otherwise. It throws SettingsError for an
// unknown flag, a flag without a value or any invalid value. --help is honoured only if it comes
// before any argument that throws.
std::optional<Settings> parse_settings(std::span<const std::string> args, const EnvLookup& env) {
    // Flags are gathered first so that a flag replaces its environment value, whatever the order.
    std::vector<std::pair<const Option*, std::string>> flags;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return std::nullopt;
        // --demo and --no-demo also stand alone, without a value.
        if (arg == "--demo" || arg == "--no-demo") {
            for (const auto& o : kOptions) {
                if (o.key == Key::demo) flags.emplace_back(&o, arg == "--demo" ? "true" : "false");
            }
            continue;
        }
        const auto eq = arg.find('=');
        // Both --flag=value and --flag value are accepted; when there is no '=', name is the whole
        // argument.
        const std::string_view name = std::string_view(arg).substr(0, eq);
        // Refused outright, even with a value, so the password never sits in the process
        // arguments.
        if (name == "--smtp-password") {
            throw SettingsError("la contraseña SMTP no se admite en la línea de órdenes: usa " +
                                std::string(kSmtpPasswordEnv) + " o --smtp-password-file");
        }
        const Option* option = nullptr;
        for (const auto& o : kOptions) {
            if (o.flag == name) option = &o;
        }
        if (!option) throw SettingsError("opción desconocida: " + arg + " (ver --help)");
        if (eq != std::string::npos) {
            flags.emplace_back(option, arg.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            flags.emplace_back(option, args[++i]);
        } else {
            throw SettingsError(std::string(name) + " necesita un valor");
        }
    }

    Settings s;
    for (const auto& option : kOptions) {
        bool from_flag = false;
        for (const auto& [o, value] : flags) from_flag = from_flag || o == &option;
        if (from_flag) {
            if (option.key == Key::cors_origin) s.cors_origins.clear();
            for (const auto& [o, value] : flags) {
                if (o == &option) apply(s, option.key, option.flag, value);
            }
            continue;
        }
        // An unset variable leaves the Settings default in place. A variable that is set but empty
        // is still applied and checked.
        const auto value = env(option.env);
        if (!value) continue;
        if (option.key == Key::cors_origin) {
            s.cors_origins.clear();
            // The variable carries the whole list at once and replaces the defaults, just as the
            // flags do.
            for (auto& origin : split_commas(*value)) add_origin(s, option.env, std::move(origin));
        } else {
            apply(s, option.key, option.env, *value);
        }
    }
    // A password file wins; the variable is read only when no file supplied a password.
    if (s.smtp_password.empty()) s.smtp_password = env(kSmtpPasswordEnv).value_or("");
    // Credentials without a server, or a user without a password, are refused only here, after
    // every option has been applied, because these values come from separate options.
    if (!s.smtp && (!s.smtp_user.empty() || !s.smtp_password.empty())) {
        throw SettingsError("--smtp-user y la contraseña SMTP necesitan --smtp-url");
    }
    if (!s.smtp_user.empty() && s.smtp_password.empty()) {
        throw SettingsError("--smtp-user necesita la contraseña en " + std::string(kSmtpPasswordEnv) +
                            " o en --smtp-password-file");
    }
    return s;
}

// The help text for the server and both operator commands; its flags, variables and accepted forms
// should stay in step with kOptions and the checks in apply.
std::string usage() {
    return R"(Uso: negova-server [opciones]

  --listen DIRECCIÓN:PUERTO  dónde escuchar (127.0.0.1:8080)              NEGOVA_LISTEN
  --data-dir CARPETA         carpeta de datos (./data)                     NEGOVA_DATA_DIR
  --database-url URL         vacío: SQLite en la carpeta de datos;         NEGOVA_DATABASE_URL
                             postgresql://… para PostgreSQL
  --static-dir CARPETA       la compilación de la interfaz a servir        NEGOVA_STATIC_DIR
  --public-url URL           dirección pública del servicio                NEGOVA_PUBLIC_URL
  --trusted-proxy LISTA      proxies inversos de confianza, separados por  NEGOVA_TRUSTED_PROXY
                             comas: IP o redes CIDR (p. ej. 127.0.0.1,
                             10.0.0.0/8); solo a ellos se les cree
                             X-Forwarded-For; vacío: a ninguno
  --mail-limits C,O,T        solicitudes que envían correo por hora: por   NEGOVA_MAIL_LIMITS
                             dirección de cliente, por organización y en
                             total (10,20,500)
  --cors-origin ORIGEN       origen admitido con credenciales; repetible;  NEGOVA_CORS_ORIGINS
                             reemplaza la lista por omisión                (separados por comas)
                             (negova://app, http://localhost:5173)
  --log-level NIVEL          error, warn, info o debug (info)              NEGOVA_LOG_LEVEL
  --rates-url URL            servicio público de tasas de cambio;          NEGOVA_RATES_URL
                             vacío: solo tasas fijadas a mano
  --demo / --no-demo         con la base vacía, crear un negocio de        NEGOVA_DEMO
                             demostración y mostrar cómo entrar (sí)       (true/false)
  --mail-from REMITENTE      remitente de los correos; sin SMTP, o si      NEGOVA_MAIL_FROM
                             falla, cada correo queda en
                             CARPETA_DE_DATOS/outbox/
  --partner-token TOKEN      token del acceso de socios (32+ caracteres;   NEGOVA_PARTNER_TOKEN
                             mejor por variable de entorno); vacío: no
  --partner-email CORREO     la cuenta que abre ese token                  NEGOVA_PARTNER_EMAIL
  --smtp-url URL             servidor de correo: smtp://servidor:587       NEGOVA_SMTP_URL
                             (STARTTLS) o smtps://servidor:465 (TLS);
                             vacío: los correos quedan en la carpeta outbox
  --smtp-user USUARIO        usuario SMTP; la contraseña va en la          NEGOVA_SMTP_USER
                             variable NEGOVA_SMTP_PASSWORD o en un archivo
  --smtp-password-file ARCHIVO  archivo con la contraseña SMTP           NEGOVA_SMTP_PASSWORD_FILE
  --smtp-ca-file ARCHIVO     autoridades (PEM) que firman el certificado   NEGOVA_SMTP_CA_FILE
                             del servidor SMTP; vacío: las del sistema
  --pdf-fonts CARPETA        fuentes de los PDF: DejaVuSans.ttf y          NEGOVA_PDF_FONTS
                             DejaVuSans-Bold.ttf
                             (/usr/share/fonts/truetype/dejavu)
  --secrets-key-file ARCHIVO clave que cifra los secretos de la           NEGOVA_SECRETS_KEY_FILE
                             verificación en dos pasos (32 bytes, modo 600;
                             CARPETA_DE_DATOS/secrets.key; se crea si falta)
  --help                     muestra esta ayuda

Una opción en la línea de órdenes prevalece sobre su variable de entorno.

Fijar una tasa a mano (operadores):
  negova-server set-rate [--data-dir … | --database-url …] --oficial 36.5
                         [--paralelo 40] [--euro 39.8] [--fecha AAAA-MM-DD]

Leer los reportes de error más recientes (operadores), un JSON por línea:
  negova-server error-reports [--data-dir … | --database-url …] [--limit 50]
)";
}

}  // namespace negova::app
