// The store on both engines, below the HTTP layer: migrations, the all-or-nothing import, and the
// promises that several server processes rely on (one sign-in limit, exact download counts).

#include "storage/ConnectionPool.h"
#include "handler/FileCache.h"
#include "LiveServer.h"
#include "storage/Connection.h"
#include "storage/OpenStorage.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

using namespace ovserver;
using ovtest::Engine;
using ovtest::TestStore;

namespace {

class Store : public ovtest::OnEachEngine { };

NewMapping mapping(const std::string &user, const std::string &plugin, std::int64_t at, std::string file = "<plist/>")
{
    return NewMapping{user, plugin, "", 12, at, std::move(file)};
}

const VolumeLimits kNoLimits{1'000'000, 1'000'000, std::int64_t{1} << 50, 1'000'000};

// The number of a mapping that must be stored.
std::int64_t stored(Storage &storage, const NewMapping &mapping)
{
    const Upload upload = storage.addMapping(mapping, kNoLimits);
    EXPECT_EQ(upload.outcome, Upload::Outcome::Stored);
    return upload.id;
}

} // namespace

OV_ON_EACH_ENGINE(Store);

TEST_P(Store, ReopeningKeepsEverythingAndANewerSchemaIsRefused)
{
    const TestStore store(GetParam());
    std::int64_t id;
    {
        const auto storage = store.open();
        ASSERT_EQ(storage->createUser({"ann", "ann@example.com", "hash", 1, "10.0.0.1"}, kNoLimits),
                  Registration::Created);
        id = stored(*storage, mapping("ann", "Synth", 5, std::string("bin\0ary\xFF", 8)));
    }
    {
        const auto again = store.open(); // the migrations find the schema current and leave it alone
        EXPECT_EQ(again->pinHash("ann"), "hash");
        EXPECT_EQ(again->mappingFile(id), std::string("bin\0ary\xFF", 8));
        EXPECT_TRUE(again->healthy());
    }
    store.execute("INSERT INTO schema_version (version) VALUES (99);");
    try {
        store.open();
        FAIL() << "a database from a newer server was opened";
    } catch (const StorageError &error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
}

TEST(SqliteStore, AStoreOfTheServersBeforeTheSharedVersionsOpensWithItsUsers)
{
    const TestStore store(Engine::Sqlite);
    ASSERT_EQ(store.open()->createUser({"alice", "a@example.com", "h1", 1, "127.0.0.1"}, kNoLimits),
              Registration::Created);
    // Those servers added the cased key as version 5, and version 5 adds nothing to a SQLite store:
    // their stores are this one without the record of version 6.
    store.execute("DELETE FROM schema_version WHERE version = 6;");
    for (int opening = 0; opening < 2; ++opening) {
        const auto storage = store.open();
        EXPECT_EQ(storage->pinHash("alice"), "h1");
        EXPECT_EQ(storage->createUser({"aIice", "b@example.com", "h2", 2, "127.0.0.1"}, kNoLimits),
                  Registration::NameTaken);
    }
}

// A connection that records what it is asked and refuses COMMIT, as a full disk does.
struct RefusingCommit {
    static constexpr const char *kBegin = "BEGIN", *kCommit = "COMMIT", *kRollback = "ROLLBACK";
    std::vector<std::string> statements;
    void exec(const char *sql)
    {
        statements.emplace_back(sql);
        if (statements.back() == kCommit)
            throw StorageError("disk full");
    }
    template <typename... Values> std::int64_t integer(const char *, const Values &...) { return 0; }
    template <typename... Values> std::int64_t change(const char *, const Values &...) { return 0; }
};

TEST(StoreTransaction, ACommitThatFailsIsReportedAndRolledBack)
{
    RefusingCommit connection;
    {
        storage::Transaction transaction(connection);
        EXPECT_THROW(transaction.commit(), StorageError);
    }
    EXPECT_EQ(connection.statements, (std::vector<std::string>{"BEGIN", "COMMIT", "ROLLBACK"}));
}

TEST_P(Store, ServersThatOpenANewStoreAtTheSameMomentAllComeUp)
{
    const TestStore store(GetParam());
    constexpr int kServers = 6;
    std::atomic<int> ready{0}, opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kServers; ++t)
        threads.emplace_back([&] {
            ++ready;
            while (ready < kServers)
                std::this_thread::yield();
            try {
                opened += store.open()->healthy();
            } catch (const StorageError &error) {
                ADD_FAILURE() << error.what();
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(opened, kServers);
}

TEST_P(Store, ListsNewestFirstWithTiesByNumberAndTakesEveryByteOfAValue)
{
    const TestStore store(GetParam());
    const auto storage = store.open();
    ASSERT_EQ(storage->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    EXPECT_EQ(storage->createUser({"ann", "other@example.com", "other", 2, "10.0.0.1"}, kNoLimits),
              Registration::NameTaken);
    EXPECT_EQ(storage->pinHash("ann"), "h");
    EXPECT_EQ(storage->pinHash("Ann"), std::nullopt);
    EXPECT_EQ(storage->pinHash(""), std::nullopt);

    const auto first = stored(*storage, mapping("ann", "Synth", 100));
    const auto second = stored(*storage, mapping("ann", "Synth", 100));
    const auto newest = stored(*storage, mapping("ann", "Synth", 200));
    stored(*storage, mapping("ann", "Synth ", 300));
    EXPECT_EQ(storage->addMapping(mapping("nobody", "Synth", 300), kNoLimits).outcome, Upload::Outcome::NoSuchUser);
    const auto list = storage->listMappings("Synth", 500);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, newest);
    EXPECT_EQ(list[1].id, second);
    EXPECT_EQ(list[2].id, first);
    EXPECT_EQ(list[2].user, "ann");
    EXPECT_EQ(list[2].uploadedAt, 100);
    EXPECT_TRUE(storage->listMappings("synth", 500).empty());

    // A NUL inside a name is not the end of it: the store finds nothing or refuses the value (a
    // PostgreSQL text cannot hold one), and never matches the shorter name instead.
    const auto lookUp = [&](const std::string &name) {
        try {
            return storage->pinHash(name).value_or("nothing");
        } catch (const StorageError &) {
            return std::string("refused");
        }
    };
    EXPECT_NE(lookUp(std::string("ann\0x", 5)), "h");
    EXPECT_NE(lookUp(std::string("ann\0", 4)), "h");
    EXPECT_EQ(lookUp("ann"), "h"); // and the store still answers afterwards
}

TEST_P(Store, AnImportIsStoredWholeOrNotAtAll)
{
    const TestStore store(GetParam());
    const auto storage = store.open();
    ASSERT_EQ(storage->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    EXPECT_EQ(
        storage->addMappings({mapping("ann", "Synth", 1), mapping("nobody", "Synth", 2), mapping("ann", "Synth", 3)}),
        std::nullopt);
    EXPECT_TRUE(storage->listMappings("Synth", 500).empty());

    std::vector<NewMapping> batch;
    for (int i = 0; i < 50; ++i)
        batch.push_back(mapping("ann", "Synth", i, "file " + std::to_string(i)));
    const auto ids = storage->addMappings(batch);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(storage->mappingFile((*ids)[i]), "file " + std::to_string(i));
    EXPECT_EQ(storage->listMappings("Synth", 500).size(), 50u);
}

// Two stores on one database stand for two server processes.
TEST_P(Store, TwoProcessesShareOneSignInLimitAndCountEveryDownload)
{
    const TestStore store(GetParam());
    const auto a = store.open(4);
    const auto b = store.open(4);
    ASSERT_EQ(a->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    const std::int64_t id = stored(*b, mapping("ann", "Synth", 1));

    const SignInPolicy policy;
    std::atomic<int> open{0};
    std::atomic<int> downloads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            Storage &node = t % 2 ? *a : *b;
            for (int i = 0; i < 5; ++i)
                open += node.openSignInCheck("ann", 1000, policy) == SignInGate::Open;
            for (int i = 0; i < 40; ++i)
                downloads += node.registerDownload(id, std::to_string(t) + "/" + std::to_string(i), 1000)
                             == DownloadCount::Counted;
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(open, policy.maxFailures); // 40 checks at once, exactly ten let through
    EXPECT_EQ(downloads, 8 * 40);
    EXPECT_EQ(a->listMappings("Synth", 500).at(0).downloads, 8 * 40);

    // The window slides: a record leaves it exactly windowSeconds later, on either node.
    EXPECT_EQ(a->openSignInCheck("ann", 1000 + policy.windowSeconds - 1, policy), SignInGate::Throttled);
    EXPECT_EQ(b->openSignInCheck("ann", 1000 + policy.windowSeconds, policy), SignInGate::Open);
    a->clearSignInFailures("ann");
    for (int i = 0; i < policy.maxFailures; ++i)
        EXPECT_EQ(b->openSignInCheck("ann", 5000, policy), SignInGate::Open) << i;
    EXPECT_EQ(a->openSignInCheck("ann", 5000, policy), SignInGate::Throttled);
    EXPECT_EQ(a->openSignInCheck("bea", 5000, policy), SignInGate::Open); // other names are not touched
    EXPECT_EQ(a->registerDownload(id + 1000, "0/0", 1000), DownloadCount::NoSuchMapping);
}

// Uploads at the same moment on two nodes: one user's stop at the hourly limit, and everybody's at
// the library's size, exactly.
TEST_P(Store, UploadsAtTheSameMomentOnTwoNodesKeepEachLimit)
{
    const TestStore store(GetParam());
    const auto a = store.open(4);
    const auto b = store.open(4);
    ASSERT_EQ(a->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    const auto uploadAtOnce = [&](const VolumeLimits &limits) {
        std::atomic<int> outcomes[3]{}; // stored, too many, store full
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 3; ++i)
                    switch ((t % 2 ? *a : *b).addMapping(mapping("ann", "Synth", 1000), limits).outcome) {
                    case Upload::Outcome::Stored:
                        ++outcomes[0];
                        break;
                    case Upload::Outcome::TooManyUploads:
                        ++outcomes[1];
                        break;
                    case Upload::Outcome::StoreFull:
                        ++outcomes[2];
                        break;
                    default:
                        ADD_FAILURE() << "an upload of a known user was refused otherwise";
                    }
            });
        for (auto &thread : threads)
            thread.join();
        return std::array<int, 3>{outcomes[0], outcomes[1], outcomes[2]};
    };
    VolumeLimits limits = kNoLimits;
    limits.uploadsPerHour = 3;
    EXPECT_EQ(uploadAtOnce(limits), (std::array<int, 3>{3, 21, 0}));
    limits = kNoLimits;
    limits.maxStoreBytes = 7 * storedBytes(mapping("ann", "Synth", 1000)); // room for four more
    EXPECT_EQ(uploadAtOnce(limits), (std::array<int, 3>{4, 0, 20}));
    EXPECT_EQ(a->listMappings("Synth", 500).size(), 7u);
}

TEST(PostgresStore, ConnectionsThatTheDatabaseDroppedAreReplaced)
{
    if (ovtest::postgresTestUrl().empty())
        GTEST_SKIP() << "OVCORVANTA_TEST_POSTGRES_URL is not set";
    const TestStore store(Engine::Postgres);
    const std::string name = "ovtest_drop_" + std::to_string(getpid());
    const auto storage = openStorage(store.location + "&application_name=" + name, 4);
    ASSERT_EQ(storage->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    // Several idle connections in the pool.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                storage->pinHash("ann");
        });
    for (auto &thread : threads)
        thread.join();

    // As when the database restarts: every connection of this store is closed by the server.
    store.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + name + "';");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(storage->pinHash("ann"), "h") << i;
    EXPECT_TRUE(storage->healthy());
}

TEST(PostgresStore, AUrlThatIsNotADatabaseIsRefusedWithTheReason)
{
    EXPECT_TRUE(isPostgresUrl("postgresql://localhost/db"));
    EXPECT_TRUE(isPostgresUrl("postgres://localhost/db"));
    EXPECT_FALSE(isPostgresUrl("/var/lib/postgresql.sqlite"));
    EXPECT_FALSE(isPostgresUrl("postgresql.sqlite"));
    EXPECT_EQ(locationForLog("postgresql://ann:s3cret@db.example.org:5433/lib?sslmode=require&password=x2&a=b"),
              "postgresql://ann:[hidden]@db.example.org:5433/lib?sslmode=require&password=[hidden]&a=b");
    EXPECT_EQ(locationForLog("postgres://ann@db/lib"), "postgres://ann@db/lib");
    EXPECT_EQ(locationForLog("/srv/a:b@c.sqlite"), "/srv/a:b@c.sqlite");
    try {
        openStorage("postgresql://127.0.0.1:1/none?connect_timeout=2");
        FAIL() << "nothing listens on port 1";
    } catch (const StorageError &error) {
        EXPECT_NE(std::string(error.what()).find(ovtest::kUnreachablePostgresReason), std::string::npos)
            << error.what();
    }
}

namespace {

// Stands for a database connection; it can be told to break.
struct FakeConnection {
    explicit FakeConnection(std::atomic<int> &opened) { ++opened; }
    bool usable() const { return !broken; }
    bool broken = false;
};

// A thread joined when it goes out of scope, even when the test throws: std::jthread, which libc++
// has only from LLVM 20 (Xcode 26).
class JoiningThread {
public:
    template <typename Body> explicit JoiningThread(Body &&body) : m_thread(std::forward<Body>(body)) { }
    JoiningThread(JoiningThread &&) noexcept = default;
    JoiningThread &operator=(JoiningThread &&) = delete;
    ~JoiningThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void join() { m_thread.join(); }

private:
    std::thread m_thread;
};

} // namespace

TEST(ConnectionPool, OpensUpToItsLimitLetsOthersWaitAndReplacesBrokenConnections)
{
    std::atomic<int> opened{0};
    std::atomic<bool> failOpening{false};
    ConnectionPool<FakeConnection> pool(
        [&] {
            if (failOpening)
                throw StorageError("cannot connect");
            return std::make_unique<FakeConnection>(opened);
        },
        2, std::chrono::seconds(1));

    {
        auto first = pool.lease();
        auto second = pool.lease();
        EXPECT_EQ(opened, 2);
        // A third waits until one comes back, and gets that one.
        // Joined even when the lease below throws on a machine too busy to give back in time.
        JoiningThread giveBack([lease = std::move(first)]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto done = std::move(lease);
        });
        auto third = pool.lease();
        giveBack.join();
        EXPECT_EQ(opened, 2);
        // None comes back in time: the wait ends with an error, not a hang.
        EXPECT_THROW(pool.lease(), StorageError);
        third->broken = true; // dropped when it comes back
    }
    EXPECT_EQ(pool.opened(), 1u);
    {
        auto a = pool.lease();
        auto b = pool.lease();
        EXPECT_EQ(opened, 3); // the broken one was replaced by a new one
        b->broken = true;
    }
    // A connection that cannot be opened leaves the count as it was, so the pool does not shrink for good.
    failOpening = true;
    auto kept = pool.lease();
    EXPECT_THROW(pool.lease(), StorageError);
    EXPECT_EQ(pool.opened(), 1u);
    failOpening = false;
    auto fresh = pool.lease();
    EXPECT_EQ(pool.opened(), 2u);
}

// With every connection in use, a waiting read is served before a write that came earlier, unless
// the write has waited the longest delay already; among their like, waiters are served in turn.
TEST(ConnectionPool, ReadsGoBeforeWritesThatHaveNotWaitedLong)
{
    using Pool = ConnectionPool<FakeConnection>;
    std::atomic<int> opened{0};
    const auto servedOrder = [&](std::chrono::milliseconds longestDelay, std::vector<Pool::Turn> turns) {
        Pool pool([&] { return std::make_unique<FakeConnection>(opened); }, 1, std::chrono::seconds(60), longestDelay);
        std::mutex mutex;
        std::string order;
        std::vector<JoiningThread> waiters;
        {
            auto held = pool.lease();
            for (std::size_t i = 0; i < turns.size(); ++i) {
                waiters.emplace_back([&, i] {
                    auto lease = pool.lease(turns[i]);
                    const std::lock_guard lock(mutex);
                    order += char('a' + i);
                });
                while (pool.waiting() < i + 1)
                    std::this_thread::yield(); // queued in this order
            }
        }
        waiters.clear(); // joined
        return order;
    };
    using enum Pool::Turn;
    EXPECT_EQ(servedOrder(std::chrono::hours(1), {Write, Read, Write, Read}), "bdac");
    EXPECT_EQ(servedOrder(std::chrono::milliseconds(0), {Write, Read, Write, Read}), "acbd"); // every write waited long
}

// Changes that arrive together may be committed together; one that is undone takes none of the
// others with it.
TEST_P(Store, AnImportUndoneAmongConcurrentChangesLeavesTheOthersWhole)
{
    const TestStore store(GetParam());
    const auto storage = store.open();
    ASSERT_EQ(storage->createUser({"ann", "a@example.com", "h", 1, "10.0.0.1"}, kNoLimits), Registration::Created);
    const std::int64_t counted = stored(*storage, mapping("ann", "Counted", 1));

    constexpr int kThreads = 8, kEach = 20;
    std::atomic<int> stored{0}, undone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                if (t == 0) {
                    // Its first mapping is fine, its second names nobody: neither may stay.
                    undone += !storage->addMappings({mapping("ann", "Import", i), mapping("nobody", "Import", i)});
                } else if (t % 2) {
                    stored += storage
                                  ->addMapping(mapping("ann", "Single", i, std::to_string(t) + "/" + std::to_string(i)),
                                               kNoLimits)
                                  .outcome
                              == Upload::Outcome::Stored;
                } else {
                    storage->registerDownload(counted, std::to_string(t) + "/" + std::to_string(i), 1);
                }
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(undone, kEach);
    EXPECT_TRUE(storage->listMappings("Import", 500).empty());
    EXPECT_EQ(stored, 4 * kEach);
    EXPECT_EQ(storage->listMappings("Single", 500).size(), static_cast<std::size_t>(4 * kEach));
    EXPECT_EQ(storage->listMappings("Counted", 500).at(0).downloads, 3 * kEach);
}

// The files a node keeps stay within their bound, the least recently used going first.
TEST(FileCache, KeepsTheRecentlyUsedFilesWithinItsBound)
{
    FileCache cache(10);
    const auto file = [](std::size_t size, char c) { return std::make_shared<const std::string>(size, c); };
    cache.keep(1, file(4, 'a'));
    cache.keep(2, file(4, 'b'));
    ASSERT_NE(cache.find(1), nullptr); // 1 is now the more recently used
    cache.keep(3, file(4, 'c'));       // over the bound: 2 goes
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), "aaaa");
    EXPECT_EQ(*cache.find(3), "cccc");
    EXPECT_EQ(cache.bytes(), 8u);

    cache.keep(4, file(11, 'd')); // larger than the whole bound: not kept, nothing else goes
    EXPECT_EQ(cache.find(4), nullptr);
    EXPECT_EQ(cache.bytes(), 8u);

    cache.keep(5, file(10, 'e')); // fills the bound alone
    EXPECT_EQ(cache.find(1), nullptr);
    EXPECT_EQ(cache.find(3), nullptr);
    EXPECT_EQ(*cache.find(5), std::string(10, 'e'));
    EXPECT_EQ(cache.bytes(), 10u);

    FileCache none(0);
    none.keep(1, file(1, 'a'));
    EXPECT_EQ(none.find(1), nullptr);
}
