#include "Options.h"

#include "ov/Version.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

namespace ovserver {

namespace {

constexpr std::int64_t kLargestUploadLimit = std::int64_t{1} << 30;
constexpr std::int64_t kMostThreads = 4096;
constexpr std::int64_t kMostConnectionsPerAddress = 1'000'000;
constexpr std::int64_t kLongestTimeoutSeconds = 3600;
constexpr std::int64_t kLargestRate = 1'000'000;
constexpr std::int64_t kLargestStore = std::int64_t{1} << 50;

template <typename Number> std::optional<Number> parseNumber(std::string_view text, Number low, Number high)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The value read as the option's own type, which decides what it takes (an unsigned one no sign).
template <typename Number>
std::optional<std::int64_t> parseAs(std::string_view text, std::int64_t low, std::int64_t high)
{
    const auto value = parseNumber<Number>(text, static_cast<Number>(low), static_cast<Number>(high));
    return value ? std::optional<std::int64_t>(static_cast<std::int64_t>(*value)) : std::nullopt;
}

// A flag whose value is a text that must not be empty.
struct TextFlag {
    std::string_view name;
    const char *needs; // what an empty value lacks: "--db needs a path"
    void (*set)(Options &options, const std::string &value);
};

const TextFlag kTextFlags[] = {
    {"--listen", "an address", [](Options &o, const std::string &v) { o.listenAddress = v; }},
    {"--db", "a path", [](Options &o, const std::string &v) { o.databasePath = v; }},
    {"--trusted-proxy", "an address", [](Options &o, const std::string &v) { o.trustedProxies.push_back(v); }},
    {"--metrics-listen", "an address and port", [](Options &o, const std::string &v) { o.metricsListen = v; }},
};

// A flag whose value is a whole number from low to high.
struct NumberFlag {
    std::string_view name;
    const char *unit; // "--port must be a number from 0 to 65535"
    std::int64_t low;
    std::int64_t high;
    std::optional<std::int64_t> (*parse)(std::string_view text, std::int64_t low, std::int64_t high);
    void (*set)(Options &options, std::int64_t value);
};

const NumberFlag kNumberFlags[] = {
    {"--port", "a number", 0, 65535, parseAs<int>, [](Options &o, std::int64_t v) { o.port = static_cast<int>(v); }},
    {"--max-upload", "a number of bytes", 1, kLargestUploadLimit, parseAs<std::size_t>,
     [](Options &o, std::int64_t v) { o.maxUploadBytes = static_cast<std::size_t>(v); }},
    {"--threads", "a number", 1, kMostThreads, parseAs<std::size_t>,
     [](Options &o, std::int64_t v) { o.threads = static_cast<std::size_t>(v); }},
    {"--db-connections", "a number", 1, kMostThreads, parseAs<std::size_t>,
     [](Options &o, std::int64_t v) { o.dbConnections = static_cast<std::size_t>(v); }},
    {"--uploads-per-hour", "a number", 1, kLargestRate, parseAs<int>,
     [](Options &o, std::int64_t v) { o.limits.uploadsPerHour = static_cast<int>(v); }},
    {"--registrations-per-hour", "a number", 1, kLargestRate, parseAs<int>,
     [](Options &o, std::int64_t v) { o.limits.registrationsPerHour = static_cast<int>(v); }},
    {"--list-limit", "a number", 1, kLargestRate, parseAs<std::size_t>,
     [](Options &o, std::int64_t v) { o.limits.listLimit = static_cast<std::size_t>(v); }},
    {"--max-store-bytes", "a number of bytes", 1, kLargestStore, parseAs<std::int64_t>,
     [](Options &o, std::int64_t v) { o.limits.maxStoreBytes = v; }},
    {"--max-connections-per-address", "a number", 0, kMostConnectionsPerAddress, parseAs<std::size_t>,
     [](Options &o, std::int64_t v) { o.maxConnectionsPerAddress = static_cast<std::size_t>(v); }},
    {"--header-timeout", "a number of seconds", 1, kLongestTimeoutSeconds, parseAs<int>,
     [](Options &o, std::int64_t v) { o.headerTimeoutSeconds = static_cast<int>(v); }},
    {"--idle-timeout", "a number of seconds", 1, kLongestTimeoutSeconds, parseAs<int>,
     [](Options &o, std::int64_t v) { o.idleTimeoutSeconds = static_cast<int>(v); }},
};

// "127.0.0.1:9100" or "[::1]:9100" into the metrics listener's address and port: the error, or empty.
std::string takeMetricsListen(Options &options)
{
    const std::string &given = options.metricsListen;
    const std::size_t colon = given.rfind(':');
    std::string address = colon == std::string::npos ? std::string() : given.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    const auto port = colon == std::string::npos ? std::nullopt : parseNumber<int>(given.substr(colon + 1), 0, 65535);
    if (address.empty() || !port)
        return "--metrics-listen must be ADDR:PORT, such as 127.0.0.1:9100 or [::1]:9100, not '" + given + "'";
    options.metricsAddress = address;
    options.metricsPort = *port;
    return {};
}

template <typename Flag, std::size_t N> const Flag *find(const Flag (&flags)[N], std::string_view name)
{
    const auto found = std::find_if(std::begin(flags), std::end(flags), [&](const Flag &f) { return f.name == name; });
    return found == std::end(flags) ? nullptr : found;
}

// The value given to a flag of either table: the error, or empty when it is taken.
std::string takeValue(Options &options, const std::string &flag, const std::string &value)
{
    if (const TextFlag *text = find(kTextFlags, flag)) {
        text->set(options, value);
        return value.empty() ? flag + " needs " + text->needs : std::string();
    }
    const NumberFlag *number = find(kNumberFlags, flag);
    const auto parsed = number->parse(value, number->low, number->high);
    if (!parsed)
        return flag + " must be " + number->unit + " from " + std::to_string(number->low) + " to "
               + std::to_string(number->high) + ", not '" + value + "'";
    number->set(options, *parsed);
    return {};
}

} // namespace

std::string usage()
{
    return "Usage: ovcommunity-server [options]\n"
           "Serves the community library of shared control-surface parameter-order files.\n"
           "\n"
           "  --listen ADDR        address to listen on (default 127.0.0.1; 0.0.0.0 or :: for all)\n"
           "  --port N             port to listen on (default 8080; 0 picks a free one). The first line\n"
           "                       on standard output is \"listening on ADDR:PORT\"\n"
           "  --db PATH|URL        SQLite database file, created when absent (default\n"
           "                       $XDG_DATA_HOME/ovcorvanta/community.sqlite, or\n"
           "                       ~/.local/share/ovcorvanta/community.sqlite); or a PostgreSQL\n"
           "                       database, postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE[?...],\n"
           "                       which any number of server processes may share\n"
           "  --max-upload BYTES   largest parameter-order file accepted (default 1048576)\n"
           "  --threads N          requests handled at once; more wait for their turn (default 64)\n"
           "  --db-connections N   most connections to the database at once (default for\n"
           "                       PostgreSQL four per processor, 4 to 16; 64 for SQLite)\n"
           "  --max-connections-per-address N\n"
           "                       connections one client address (IPv6: its /64 network) may hold\n"
           "                       open; more are closed as they come (default 16; 0 for no limit,\n"
           "                       behind a proxy)\n"
           "  --header-timeout SECONDS\n"
           "                       a request's line and headers must arrive whole within this time\n"
           "                       from their first byte, else the connection is closed (default 10)\n"
           "  --idle-timeout SECONDS\n"
           "                       a connection without a request under way, or whose body stops\n"
           "                       coming, is closed after this time (default 5)\n"
           "  --require-upload-pin refuse uploads that do not carry the user's PIN code (older\n"
           "                       editors send none); turn it on for a public server\n"
           "  --uploads-per-hour N mappings one user may share within an hour (default 30)\n"
           "  --registrations-per-hour N\n"
           "                       new users one address may register within an hour (default 10)\n"
           "  --list-limit N       newest entries a list reply holds (default 500)\n"
           "  --max-store-bytes N  the library's size limit: files, comments and plug-in names of\n"
           "                       all mappings (default 10737418240, 10 GiB); uploads beyond it get 507\n"
           "  --trusted-proxy ADDR a reverse proxy on another machine whose X-Forwarded-For header names\n"
           "                       the client (loopback peers always are); may be given several times\n"
           "  --metrics-listen ADDR:PORT\n"
           "                       serve GET /metrics (Prometheus' text format) on this address of its\n"
           "                       own, such as 127.0.0.1:9100; the public port never does (default: off)\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "One line per request goes to standard error. SIGTERM or SIGINT finishes the requests in\n"
           "flight and exits with status 0.\n";
}

std::string versionLine()
{
    return std::string("ovcommunity-server ") + ov::kVersion + "\n";
}

ParsedOptions parseOptions(const std::vector<std::string> &args, const char *home, const char *xdgDataHome)
{
    ParsedOptions parsed;
    Options &options = parsed.options;
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        }
        if (flag == "--help" || flag == "-h") {
            parsed.showHelp = true;
            continue;
        }
        if (flag == "--version") {
            parsed.showVersion = true;
            continue;
        }
        if (flag == "--require-upload-pin" && !value) {
            options.requireUploadPin = true;
            continue;
        }
        if (!find(kTextFlags, flag) && !find(kNumberFlags, flag)) {
            parsed.error = "unknown option '" + args[i] + "'";
            break;
        }
        if (!value) {
            if (i + 1 == args.size()) {
                parsed.error = "option " + flag + " needs a value";
                break;
            }
            value = args[++i];
        }
        parsed.error = takeValue(options, flag, *value);
    }
    if (parsed.error.empty() && !options.metricsListen.empty())
        parsed.error = takeMetricsListen(options);
    if (parsed.error.empty() && options.databasePath.empty()) {
        std::string dataHome;
        if (xdgDataHome && *xdgDataHome == '/')
            dataHome = xdgDataHome; // a relative value is to be ignored
        else if (home && *home)
            dataHome = std::string(home) + "/.local/share";
        else
            parsed.error = "neither $XDG_DATA_HOME nor $HOME is set; give the database with --db";
        if (!dataHome.empty())
            options.databasePath = dataHome + "/ovcorvanta/community.sqlite";
    }
    return parsed;
}

} // namespace ovserver
