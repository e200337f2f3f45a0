// The executable: its command line, its clean stop on SIGTERM and SIGINT, and a restart on the same
// database that keeps everything.

#include "ServerProcess.h"
#include "ov/Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

using ovtest::Remote;
using ovtest::ServerProcess;

class Process : public ovtest::OnEachEngine { };
OV_ON_EACH_ENGINE(Process);

namespace {

// An empty PostgreSQL database beside the test store's, dropped at the end; location reaches it.
struct FreshDatabase {
    explicit FreshDatabase(const ovtest::TestStore &beside) : store(beside)
    {
        store.execute("CREATE DATABASE " + name);
        const std::string &url = beside.location;
        const std::size_t path = url.find('/', url.find("://") + 3);
        location = url.substr(0, path + 1) + name + url.substr(url.find('?', path));
    }
    ~FreshDatabase()
    {
        try {
            store.execute("DROP DATABASE " + name + " WITH (FORCE)");
        } catch (const std::exception &error) {
            ADD_FAILURE() << error.what();
        }
    }
    const ovtest::TestStore &store;
    const std::string name = "restored_" + std::to_string(getpid());
    std::string location;
};

} // namespace

TEST_P(Process, StopsCleanlyOnSignalsAndARestartKeepsEverything)
{
    ovtest::TempDir dir;
    const ovtest::TestStore store(GetParam());
    // A SQLite file in folders that do not exist yet: the server makes them.
    const std::string db = GetParam() == ovtest::Engine::Sqlite
                               ? (dir.path / "nested" / "folder" / "community.sqlite").string()
                               : store.location;
    const auto errors = dir.path / "stderr.txt";
    std::string pin;
    {
        ServerProcess server({"--port", "0", "--db", db}, errors);
        const Remote remote{server.port()};
        ASSERT_GT(remote.port, 0);
        pin = remote.createUser("ann");
        ASSERT_EQ(pin.size(), 6u);
        ASSERT_EQ(remote.signIn("ann", pin).body, "\nOK\n");
        ASSERT_EQ(remote.upload("ann", "Synth", "kept", ovtest::xmlPlist({"1 A"})).status, 200);
        kill(server.pid(), SIGTERM);
        EXPECT_EQ(server.waitForExit(), 0);
    }
    if (GetParam() == ovtest::Engine::Sqlite) {
        using std::filesystem::perms;
        const perms others = perms::group_all | perms::others_all;
        EXPECT_EQ(std::filesystem::status(db).permissions() & others, perms::none); // PIN hashes stay private
        EXPECT_EQ(std::filesystem::status(dir.path / "nested").permissions() & others, perms::none);
    }
    ServerProcess again({"--port=0", "--db=" + db}, errors);
    const Remote remote{again.port()};
    ASSERT_GT(remote.port, 0);
    EXPECT_EQ(remote.signIn("ann", pin).body, "\nOK\n");
    const auto list = nlohmann::json::parse(remote.list("Synth"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["userComments"], "kept");
    kill(again.pid(), SIGINT);
    EXPECT_EQ(again.waitForExit(), 0);
}

TEST_P(Process, ARequestInFlightFinishesBeforeTheStop)
{
    ovtest::TempDir dir;
    const ovtest::TestStore store(GetParam());
    ServerProcess server({"--port", "0", "--db", store.location}, dir.path / "stderr.txt");
    const Remote remote{server.port()};
    ASSERT_GT(remote.port, 0);
    remote.createUser("ann");

    const std::string body = ovtest::uploadBody(ovtest::xmlPlist({"1 A"}));
    const std::string head = "POST /ov_upload.php?user=ann&hardware=12&plugin=Synth&comments=c HTTP/1.1\r\nHost: x\r\n"
                             "Connection: close\r\nContent-Type: "
                             + ovtest::kUploadContentType + "\r\nContent-Length: " + std::to_string(body.size())
                             + "\r\n\r\n";
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(remote.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const std::string firstHalf = head + body.substr(0, body.size() / 2);
    ASSERT_EQ(write(socket, firstHalf.data(), firstHalf.size()), static_cast<ssize_t>(firstHalf.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the request is being read

    kill(server.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string secondHalf = body.substr(body.size() / 2);
    ASSERT_EQ(write(socket, secondHalf.data(), secondHalf.size()), static_cast<ssize_t>(secondHalf.size()));
    std::string reply;
    char buffer[1024];
    for (ssize_t n; (n = read(socket, buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    close(socket);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("has been shared"), std::string::npos) << reply;
    EXPECT_EQ(server.waitForExit(), 0);
}

TEST(ProcessCommandLine, FlagsAndStoresThatAreRefused)
{
    ovtest::TempDir dir;
    const auto errors = dir.path / "stderr.txt";
    ServerProcess help({"--help"}, errors);
    const std::string usage = help.output();
    for (const char *flag :
         {"--listen", "--port", "--db", "--max-upload", "--help", "--require-upload-pin", "--uploads-per-hour",
          "--registrations-per-hour", "--list-limit", "--max-store-bytes", "--trusted-proxy"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    EXPECT_EQ(help.waitForExit(), 0);
    ServerProcess version({"--version"}, errors);
    EXPECT_EQ(version.output(), std::string("ovcommunity-server ") + ov::kVersion + "\n");
    EXPECT_EQ(version.waitForExit(), 0);

    for (const std::vector<std::string> &bad :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--port", "70000"},
                                               {"--port"},
                                               {"--max-upload", "0"},
                                               {"--max-upload", "12kb"},
                                               {"--threads", "0"},
                                               {"--db-connections", "x"},
                                               {"--max-connections-per-address", "-1"},
                                               {"--header-timeout", "0"},
                                               {"--idle-timeout", "5s"},
                                               {"--uploads-per-hour", "0"},
                                               {"--list-limit", "-1"},
                                               {"--max-store-bytes", "10G"},
                                               {"--require-upload-pin=yes"}}) {
        ServerProcess refused(bad, errors);
        EXPECT_EQ(refused.waitForExit(), 2) << bad[0];
    }

    // A file that is not a database is refused, and left as it was.
    const auto notADatabase = dir.path / "notes.txt";
    std::FILE *file = std::fopen(notADatabase.c_str(), "w");
    std::fputs(std::string(4096, 'n').c_str(), file);
    std::fclose(file);
    ServerProcess refused({"--port", "0", "--db", notADatabase.string()}, errors);
    EXPECT_EQ(refused.waitForExit(), 1);
    EXPECT_EQ(std::filesystem::file_size(notADatabase), 4096u);

    // A PostgreSQL server that does not answer: the start fails with a message, without the password.
    ServerProcess unreachable(
        {"--port", "0", "--db", "postgresql://ann:secret@127.0.0.1:1/community?connect_timeout=2"}, errors);
    EXPECT_EQ(unreachable.waitForExit(), 1);
    const std::string logged = ovtest::fileText(errors);
    EXPECT_NE(logged.find(ovtest::kUnreachablePostgresReason), std::string::npos) << logged;
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
}

TEST_P(Process, ABackupTakenWhileItRunsHoldsTheLibrary)
{
    ovtest::TempDir dir;
    const ovtest::TestStore store(GetParam());
    const auto backup = dir.path / "library.backup";
    const std::string file = ovtest::binaryPlist({"1 Cutoff", "2 Resonance"});
    {
        ServerProcess server({"--port", "0", "--db", store.location}, dir.path / "stderr.txt");
        const Remote remote{server.port()};
        ASSERT_GT(remote.port, 0);
        const std::string pin = remote.createUser("ann");
        ASSERT_EQ(remote.uploadWithPin("ann", pin, "Synth", file).status, 200);
        ServerProcess taken({"backup", "--db", store.location, "-o", backup.string()}, dir.path / "backup.txt");
        EXPECT_NE(taken.output().find("written to " + backup.string()), std::string::npos);
        ASSERT_EQ(taken.waitForExit(), 0) << ovtest::readFile(dir.path / "backup.txt");
    }
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(backup).permissions() & (perms::group_all | perms::others_all), perms::none);
    EXPECT_FALSE(std::filesystem::exists(backup.string() + ".partial"));
    // Restored into a fresh store: for SQLite the backup is one, for PostgreSQL a new database takes it.
    std::string restoredStore = backup.string();
    std::optional<FreshDatabase> fresh;
    if (GetParam() == ovtest::Engine::Postgres) {
        fresh.emplace(store);
        const std::string restore = "pg_restore --no-owner --exit-on-error --single-transaction --dbname='"
                                    + fresh->location + "' '" + backup.string() + "'";
        ASSERT_EQ(std::system(restore.c_str()), 0) << restore;
        restoredStore = fresh->location;
    }
    ServerProcess restored({"--port", "0", "--db", restoredStore}, dir.path / "stderr.txt");
    const Remote remote{restored.port()};
    ASSERT_GT(remote.port, 0);
    const auto list = nlohmann::json::parse(remote.list("Synth"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(remote.get("/" + list[0]["fileLocation"].get<std::string>()).body, file);
}

TEST(ProcessCommandLine, ADamagedBackupIsNotRestoredOverTheStore)
{
    ovtest::TempDir dir;
    const ovtest::TestStore store(ovtest::Engine::Sqlite);
    store.open()->createUser({"ann", "a@example.com", "hash", 1, "127.0.0.1"}, {});
    const std::string live = store.location, backup = (dir.path / "backup.sqlite").string();
    ASSERT_EQ(ServerProcess({"backup", "--db", live, "-o", backup}, dir.path / "stderr.txt").waitForExit(), 0);
    std::string damaged = ovtest::readFile(backup);
    ASSERT_GT(damaged.size(), 6 * 4096u);
    std::fill(damaged.begin() + 2 * 4096, damaged.begin() + 6 * 4096, 'Z');
    std::ofstream(backup, std::ios::binary | std::ios::trunc) << damaged;
    const std::string before = ovtest::readFile(live);

    // Restoring is a backup of the backup into the store's place: checked first, whole or not at all.
    ServerProcess restore({"backup", "--db", backup, "-o", live}, dir.path / "restore.txt");
    EXPECT_EQ(restore.waitForExit(), 1);
    EXPECT_NE(ovtest::fileText(dir.path / "restore.txt").find("is damaged"), std::string::npos)
        << ovtest::fileText(dir.path / "restore.txt");
    EXPECT_EQ(ovtest::readFile(live), before);

    // Over a store whose server still has it open, nothing is restored either.
    ServerProcess server({"--port", "0", "--db", live}, dir.path / "stderr.txt");
    ASSERT_GT(server.port(), 0);
    ServerProcess overLive({"backup", "--db", live, "-o", live}, dir.path / "live.txt");
    EXPECT_EQ(overLive.waitForExit(), 1);
    EXPECT_NE(ovtest::fileText(dir.path / "live.txt").find("a server has " + live + " open"), std::string::npos);
}

TEST(ProcessCommandLine, ABackupOfAStoreThatIsNotThereSaysWhyAndLeavesNothing)
{
    ovtest::TempDir dir;
    const auto output = dir.path / "backup";
    ServerProcess taken({"backup", "--db", (dir.path / "missing.sqlite").string(), "-o", output.string()},
                        dir.path / "stderr.txt");
    EXPECT_EQ(taken.waitForExit(), 1);
    EXPECT_NE(ovtest::readFile(dir.path / "stderr.txt").find("cannot read the database"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(output));
    ServerProcess wrong({"backup", "--db"}, dir.path / "stderr.txt");
    EXPECT_EQ(wrong.waitForExit(), 2);
}
