#include "storage/OpenStorage.h"

#include "storage/SqliteStorage.h"
#if OV_WITH_POSTGRESQL
#include "storage/PostgresStorage.h"
#endif

#include <algorithm>
#include <thread>

namespace ovserver {

namespace {

constexpr std::size_t kDefaultSqliteConnections = 64;

// PostgreSQL works best with a few busy connections per processor, not many waiting for their
// turn: four per processor of this machine (where the database usually runs too), 4 to 16.
[[maybe_unused]] std::size_t defaultPostgresConnections()
{
    return std::clamp<std::size_t>(4 * std::size_t{std::thread::hardware_concurrency()}, 4, 16);
}

} // namespace

bool isPostgresUrl(std::string_view location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Storage> openStorage(const std::string &location, std::size_t maxConnections)
{
    if (isPostgresUrl(location)) {
#if OV_WITH_POSTGRESQL
        return std::make_unique<PostgresStorage>(location,
                                                 maxConnections ? maxConnections : defaultPostgresConnections());
#else
        throw StorageError(kNoPostgresEngine);
#endif
    }
    return std::make_unique<SqliteStorage>(location, maxConnections ? maxConnections : kDefaultSqliteConnections);
}

std::string locationForLog(std::string_view location)
{
    if (!isPostgresUrl(location))
        return std::string(location);
    std::string shown(location);
    // postgresql://user:password@host/...
    const std::size_t authority = shown.find("://") + 3;
    const std::size_t authorityEnd = shown.find_first_of("/?", authority);
    const std::size_t at = shown.rfind('@', authorityEnd == std::string::npos ? shown.size() : authorityEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = shown.find(':', authority);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, "[hidden]");
    }
    // ...?password=secret&...
    for (std::size_t pos = shown.find('?'); pos != std::string::npos; pos = shown.find('&', pos + 1)) {
        if (shown.compare(pos + 1, 9, "password=") != 0)
            continue;
        const std::size_t valueStart = pos + 10;
        const std::size_t valueEnd = shown.find('&', valueStart);
        shown.replace(valueStart, (valueEnd == std::string::npos ? shown.size() : valueEnd) - valueStart, "[hidden]");
    }
    return shown;
}

} // namespace ovserver
