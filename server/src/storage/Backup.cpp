#include "storage/Backup.h"

#include "Text.h"
#include "storage/OpenStorage.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ovserver {

namespace {

// While the server writes, a backup step may find the database locked; it tries again for a while.
constexpr int kBusyRetries = 600;
constexpr auto kBusyPause = std::chrono::milliseconds(50);

std::string sqliteError(sqlite3 *db, const char *what)
{
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool syncFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string backupSqlite(const std::string &location, const std::string &partial)
{
    struct stat info { };
    if (::stat(location.c_str(), &info) != 0)
        return "cannot read the database " + location + ": " + std::strerror(errno);
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    std::string failure;
    if (sqlite3_open_v2(location.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        failure = sqliteError(source, "cannot open the database");
    } else if (sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               != SQLITE_OK) {
        failure = sqliteError(copy, "cannot create the backup");
    } else if (sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main"); !backup) {
        failure = sqliteError(copy, "cannot start the backup");
    } else {
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < kBusyRetries; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            std::this_thread::sleep_for(kBusyPause);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            failure = "the copy of " + location + " did not finish (" + sqlite3_errstr(rc) + "); nothing was written";
    }
    if (failure.empty()) {
        // The copy is checked before it replaces anything; the check's first finding tells what is wrong.
        sqlite3_stmt *check = nullptr;
        if (sqlite3_prepare_v2(copy, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK
            || sqlite3_step(check) != SQLITE_ROW)
            failure = sqliteError(copy, "the copy cannot be checked");
        else if (const auto *finding = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
                 !finding || std::strcmp(finding, "ok") != 0)
            failure = std::string("the copy of ") + location
                      + " is damaged (SQLite's check: " + (finding ? finding : "no answer") + "); nothing was written";
        sqlite3_finalize(check);
    }
    sqlite3_close(copy);
    sqlite3_close(source);
    return failure;
}

// postgresql://user:secret@host/db -> the URL without the password, and the password, decoded.
std::pair<std::string, std::string> withoutPassword(const std::string &url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {url, {}};
    const std::size_t authorityStart = scheme + 3;
    const std::size_t at = url.find('@', authorityStart);
    const std::size_t slash = url.find('/', authorityStart);
    if (at == std::string::npos || (slash != std::string::npos && at > slash))
        return {url, {}};
    const std::size_t colon = url.find(':', authorityStart);
    if (colon == std::string::npos || colon > at)
        return {url, {}};
    const std::string written = url.substr(colon + 1, at - colon - 1);
    const std::string secret = percentDecode(written).value_or(written);
    return {url.substr(0, colon) + url.substr(at), secret};
}

// The schema the store lives in when the location's options set a search path
// ("options=-csearch_path%3Dname"): the backup holds that schema, not what other stores keep in the
// same database. Empty when the location sets none.
std::string searchPathSchema(const std::string &url)
{
    const std::size_t query = url.find('?');
    if (query == std::string::npos)
        return {};
    const std::string options = url.substr(query + 1);
    const std::string decoded = percentDecode(options).value_or(options);
    const std::string key = "search_path=";
    const std::size_t at = decoded.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size();
    const std::size_t end = decoded.find_first_of(", &", start);
    return decoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string backupPostgres(const std::string &location, const std::string &partial)
{
    // The password goes to pg_dump in its environment, not on a command line others can read.
    const auto [url, secret] = withoutPassword(location);
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "PGPASSWORD=", 11) != 0)
            environment.emplace_back(*variable);
    }
    if (!secret.empty())
        environment.push_back("PGPASSWORD=" + secret);
    std::vector<char *> envp;
    envp.reserve(environment.size() + 1);
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string fileArgument = "--file=" + partial;
    std::string dbArgument = "--dbname=" + url;
    char program[] = "pg_dump";
    char format[] = "--format=custom";
    const std::string schema = searchPathSchema(url);
    std::string schemaArgument = "--schema=" + schema;
    char *argv[] = {
        program, format, fileArgument.data(), dbArgument.data(), schema.empty() ? nullptr : schemaArgument.data(),
        nullptr};
    pid_t child = 0;
    if (const int rc = posix_spawnp(&child, program, nullptr, nullptr, argv, envp.data()); rc != 0)
        return std::string("cannot run pg_dump: ") + std::strerror(rc);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "pg_dump failed (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return {};
}

// Why a copy must not replace the SQLite database at `path`, or nothing. A server that has it open
// keeps using the file it opened and would mix it with the copy; a write-ahead log left by one that
// did not stop cleanly would be replayed into the copy.
std::string inUseProblem(const std::string &path)
{
    // Every connection to a database in write-ahead-log mode holds a read lock on byte 128 of its
    // -shm file (SQLite's "DMS" lock) while it is open.
    if (const int shm = ::open((path + "-shm").c_str(), O_RDONLY); shm >= 0) {
        struct flock probe { };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 128;
        probe.l_len = 1;
        const bool held = ::fcntl(shm, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(shm);
        if (held)
            return "a server has " + path + " open; stop it before restoring over it";
    }
    struct stat log { };
    if (::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0)
        return path + "-wal holds changes that were never written into " + path
               + " (its server did not stop cleanly); start the server once and stop it, then restore";
    return {};
}

} // namespace

std::string backupStore(const std::string &location, const std::string &output)
{
    if (std::string refusal = isPostgresUrl(location) ? std::string() : inUseProblem(output); !refusal.empty())
        return refusal;
    // Beside the output, so the rename that puts it in place never crosses file systems.
    const std::string partial = output + ".partial";
    const mode_t previous = ::umask(0077);
    ::unlink(partial.c_str());
    std::string failure = isPostgresUrl(location) ? backupPostgres(location, partial) : backupSqlite(location, partial);
    ::umask(previous);
    if (failure.empty() && !syncFile(partial))
        failure = "cannot write the backup " + partial + ": " + std::strerror(errno);
    if (failure.empty() && std::rename(partial.c_str(), output.c_str()) != 0)
        failure = "cannot put the backup in place as " + output + ": " + std::strerror(errno);
    if (!failure.empty())
        ::unlink(partial.c_str());
    return failure;
}

int backupCommand(const std::vector<std::string> &arguments)
{
    std::string location, output;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &flag = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if ((flag == "--db") && hasValue)
            location = arguments[++i];
        else if ((flag == "-o" || flag == "--output") && hasValue)
            output = arguments[++i];
        else {
            std::fprintf(stderr, "ovcommunity-server backup: unknown or incomplete option %s\n", flag.c_str());
            location.clear();
            break;
        }
    }
    if (location.empty() || output.empty()) {
        std::fputs("usage: ovcommunity-server backup --db LOCATION -o FILE\n", stderr);
        return 2;
    }
    if (const std::string failure = backupStore(location, output); !failure.empty()) {
        std::fprintf(stderr, "ovcommunity-server backup: %s\n", failure.c_str());
        return 1;
    }
    std::printf("ovcommunity-server backup: %s written to %s\n", locationForLog(location).c_str(), output.c_str());
    return 0;
}

} // namespace ovserver
