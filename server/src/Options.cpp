#include "Options.h"

#include "ov/Version.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

namespace ovserver {

namespace {

constexpr std::size_t kLargestUploadLimit = std::size_t{1} << 30;
constexpr std::size_t kMostThreads = 4096;
constexpr std::size_t kMostConnectionsPerAddress = 1'000'000;
constexpr int kLongestTimeoutSeconds = 3600;
constexpr int kLargestRate = 1'000'000;
constexpr std::int64_t kLargestStore = std::int64_t{1} << 50;

// The flags that take a value.
constexpr std::string_view kValueFlags[] = {"--listen",
                                            "--port",
                                            "--db",
                                            "--max-upload",
                                            "--threads",
                                            "--db-connections",
                                            "--uploads-per-hour",
                                            "--registrations-per-hour",
                                            "--list-limit",
                                            "--max-store-bytes",
                                            "--trusted-proxy",
                                            "--max-connections-per-address",
                                            "--header-timeout",
                                            "--idle-timeout"};

template <typename Number> std::optional<Number> parseNumber(std::string_view text, Number low, Number high)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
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
        if (std::find(std::begin(kValueFlags), std::end(kValueFlags), flag) == std::end(kValueFlags)) {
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
        if (flag == "--listen") {
            if (value->empty())
                parsed.error = "--listen needs an address";
            options.listenAddress = *value;
        } else if (flag == "--port") {
            const auto port = parseNumber<int>(*value, 0, 65535);
            if (!port)
                parsed.error = "--port must be a number from 0 to 65535, not '" + *value + "'";
            options.port = port.value_or(0);
        } else if (flag == "--db") {
            if (value->empty())
                parsed.error = "--db needs a path";
            options.databasePath = *value;
        } else if (flag == "--trusted-proxy") {
            if (value->empty())
                parsed.error = "--trusted-proxy needs an address";
            options.trustedProxies.push_back(*value);
        } else if (flag == "--uploads-per-hour" || flag == "--registrations-per-hour") {
            const auto rate = parseNumber<int>(*value, 1, kLargestRate);
            if (!rate)
                parsed.error =
                    flag + " must be a number from 1 to " + std::to_string(kLargestRate) + ", not '" + *value + "'";
            (flag == "--uploads-per-hour" ? options.limits.uploadsPerHour : options.limits.registrationsPerHour) =
                rate.value_or(1);
        } else if (flag == "--list-limit") {
            const auto entries = parseNumber<std::size_t>(*value, 1, kLargestRate);
            if (!entries)
                parsed.error = "--list-limit must be a number from 1 to " + std::to_string(kLargestRate) + ", not '"
                               + *value + "'";
            options.limits.listLimit = entries.value_or(1);
        } else if (flag == "--max-store-bytes") {
            const auto bytes = parseNumber<std::int64_t>(*value, 1, kLargestStore);
            if (!bytes)
                parsed.error = "--max-store-bytes must be a number of bytes from 1 to " + std::to_string(kLargestStore)
                               + ", not '" + *value + "'";
            options.limits.maxStoreBytes = bytes.value_or(1);
        } else if (flag == "--threads" || flag == "--db-connections") {
            const auto count = parseNumber<std::size_t>(*value, 1, kMostThreads);
            if (!count)
                parsed.error =
                    flag + " must be a number from 1 to " + std::to_string(kMostThreads) + ", not '" + *value + "'";
            (flag == "--threads" ? options.threads : options.dbConnections) = count.value_or(1);
        } else if (flag == "--max-connections-per-address") {
            const auto count = parseNumber<std::size_t>(*value, 0, kMostConnectionsPerAddress);
            if (!count)
                parsed.error = flag + " must be a number from 0 to " + std::to_string(kMostConnectionsPerAddress)
                               + ", not '" + *value + "'";
            options.maxConnectionsPerAddress = count.value_or(0);
        } else if (flag == "--header-timeout" || flag == "--idle-timeout") {
            const auto seconds = parseNumber<int>(*value, 1, kLongestTimeoutSeconds);
            if (!seconds)
                parsed.error = flag + " must be a number of seconds from 1 to " + std::to_string(kLongestTimeoutSeconds)
                               + ", not '" + *value + "'";
            (flag == "--header-timeout" ? options.headerTimeoutSeconds : options.idleTimeoutSeconds) =
                seconds.value_or(1);
        } else {
            const auto bytes = parseNumber<std::size_t>(*value, 1, kLargestUploadLimit);
            if (!bytes)
                parsed.error = "--max-upload must be a number of bytes from 1 to " + std::to_string(kLargestUploadLimit)
                               + ", not '" + *value + "'";
            options.maxUploadBytes = bytes.value_or(0);
        }
    }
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
