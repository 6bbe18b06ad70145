#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fifo_guard.h"
#include "platform/scoped_env.h"

namespace digsite {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::int32_t>;

// ---- helpers: files, and an independent writer of the documented format ----

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

std::uint32_t referenceCrc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void appendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string payloadOf(const Entries& entries) {
    std::string payload;
    appendU32(payload, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        appendU32(payload, static_cast<std::uint32_t>(key.size()));
        payload += key;
        appendU32(payload, static_cast<std::uint32_t>(value));
    }
    return payload;
}

// A file around `payload` with a correct length and checksum, so a test can reach the
// payload parser with content no checksum would stop.
std::string fileAround(const std::string& payload, std::uint32_t version = 1) {
    std::string file = "DSKV";
    appendU32(file, version);
    appendU32(file, static_cast<std::uint32_t>(payload.size()));
    appendU32(file, referenceCrc32(payload));
    return file + payload;
}

// Keys that break line-, separator- or terminator-based formats.
const Entries& oddEntries() {
    static const Entries entries = {
        {"", 7},
        {" ", -1},
        {"  two  spaces ", 2},
        {"a=b", 3},
        {"=", 4},
        {"line\nbreak", 5},
        {"\r\n", 6},
        {"tab\there", 8},
        {std::string("nul\0inside", 10), 9},
        {std::string(1, '\0'), 10},
        {"grävmaskin 掘削機 🚜", 11},
        {"\xff\xfe not utf-8", 12},
        {"DSKV", 13},
        {std::string(100000, 'k'), 14},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
    };
    return entries;
}

void setAll(KeyValueStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) store.setInt(key, value);
}

// Checks the keys of `expected` and that each of `absent` is missing.
void expectHolds(const KeyValueStore& store, const Entries& expected,
                 const std::vector<std::string>& absent = {}) {
    for (const auto& [key, value] : expected) {
        EXPECT_TRUE(store.hasKey(key)) << "key of " << key.size() << " bytes";
        EXPECT_EQ(store.getInt(key, value ^ 1), value) << "key of " << key.size() << " bytes";
    }
    for (const auto& key : absent) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getInt(key, -77), -77) << key;
    }
}

class StoreDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "digsite-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "store.kv";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> filesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path path_;
};

// ---- behaviour shared by both stores, checked against a plain map ----

class StoreModelTest : public StoreDirTest, public ::testing::WithParamInterface<bool> {};

// Random sets, overwrites, deletes and clears over a small key pool, compared with a map after
// every step. With a file, the store is also reopened at random: what comes back must be the
// last flushed state, so unflushed changes are lost (the destructor does not flush).
TEST_P(StoreModelTest, MatchesAMapThroughRandomOperations) {
    const bool fileBacked = GetParam();
    Log log;
    auto open = [&]() -> std::unique_ptr<KeyValueStore> {
        if (fileBacked) return std::make_unique<FileKeyValueStore>(path_, log);
        return std::make_unique<MemoryKeyValueStore>();
    };
    const std::vector<std::string> pool = {"", "a", "b", "a=b", "x\ny", "ö", "long key here"};
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(pool.size()) - 1);
    std::uniform_int_distribution<int> op(0, 99);
    std::uniform_int_distribution<std::int32_t> value(-3, 3);

    auto store = open();
    Entries live;
    Entries flushed;
    for (int step = 0; step < 3000; ++step) {
        const std::string& key = pool[pick(rng)];
        int r = op(rng);
        if (r < 45) {
            std::int32_t v = value(rng);
            store->setInt(key, v);
            live[key] = v;
        } else if (r < 70) {
            store->deleteKey(key);
            live.erase(key);
        } else if (r < 73) {
            store->deleteAll();
            live.clear();
        } else if (r < 88) {
            ASSERT_TRUE(store->flush());
            flushed = live;
        } else if (fileBacked) {
            store.reset();
            store = open();
            live = flushed;
        }
        for (const auto& k : pool) {
            auto it = live.find(k);
            ASSERT_EQ(store->hasKey(k), it != live.end()) << "step " << step << " key " << k;
            ASSERT_EQ(store->getInt(k, 99), it == live.end() ? 99 : it->second)
                << "step " << step << " key " << k;
        }
    }
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreModelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---- the file: round trips and the layout ----

using FileStoreTest = StoreDirTest;

TEST_F(FileStoreTest, OddKeysAndExtremeValuesRoundTripAcrossReopen) {
    Log log;
    {
        FileKeyValueStore store(path_, log);
        setAll(store, oddEntries());
        store.setInt("deleted later", 1);
        store.setInt("a", 1);
        ASSERT_TRUE(store.flush());
        store.deleteKey("deleted later");
        store.setInt("a", 2);
        ASSERT_TRUE(store.flush());
    }
    FileKeyValueStore reopened(path_, log);
    Entries expected = oddEntries();
    expected["a"] = 2;
    // Prefixes and pieces of the odd keys must not have appeared as keys of their own.
    expectHolds(reopened, expected,
                {"deleted later", "line", "break", "nul", "a=", "b", std::string(99999, 'k')});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileStoreTest, DeleteAllSurvivesReopen) {
    Log log;
    {
        FileKeyValueStore store(path_, log);
        setAll(store, oddEntries());
        ASSERT_TRUE(store.flush());
        store.deleteAll();
        ASSERT_TRUE(store.flush());
    }
    FileKeyValueStore reopened(path_, log);
    for (const auto& [key, value] : oddEntries()) EXPECT_FALSE(reopened.hasKey(key));
    EXPECT_TRUE(log.lines().empty());
}

// The bytes are a promise to older and newer builds: the store writes exactly the documented
// layout, and reads a file made by an independent writer of it.
TEST_F(FileStoreTest, WritesAndReadsTheDocumentedLayout) {
    Log log;
    {
        FileKeyValueStore store(path_, log);
        setAll(store, oddEntries());
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(readBytes(path_), fileAround(payloadOf(oddEntries())));

    const Entries handMade = {{"hand made", 42}, {"", -5}, {"x=y\n", 0}};
    writeBytes(path_, fileAround(payloadOf(handMade)));
    FileKeyValueStore reopened(path_, log);
    expectHolds(reopened, handMade, {"hand made "});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileStoreTest, DestructorDoesNotFlush) {
    Log log;
    {
        FileKeyValueStore store(path_, log);
        store.setInt("kept", 1);
        ASSERT_TRUE(store.flush());
        store.setInt("kept", 2);
        store.setInt("unflushed", 3);
    }
    FileKeyValueStore reopened(path_, log);
    expectHolds(reopened, {{"kept", 1}}, {"unflushed"});
}

// A flush with nothing new must not rotate the backup: the backup would then be a copy of the
// file and protect nothing.
TEST_F(FileStoreTest, FlushWithoutChangesKeepsThePreviousGenerationAsBackup) {
    Log log;
    {
        FileKeyValueStore store(path_, log);
        store.setInt("v", 1);
        ASSERT_TRUE(store.flush());
        store.setInt("v", 2);
        ASSERT_TRUE(store.flush());
    }
    const std::string backup = readBytes(withSuffix(path_, ".bak"));
    ASSERT_EQ(backup, fileAround(payloadOf({{"v", 1}})));
    {
        FileKeyValueStore store(path_, log);
        ASSERT_TRUE(store.flush());
        store.setInt("v", 2);  // same value: nothing changed
        store.deleteKey("never set");
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(readBytes(withSuffix(path_, ".bak")), backup);
    EXPECT_EQ(readBytes(path_), fileAround(payloadOf({{"v", 2}})));
}

TEST_F(FileStoreTest, OpeningCreatesMissingDirectories) {
    const fs::path nested = dir_ / "data" / "digsite" / "store.kv";
    Log log;
    {
        FileKeyValueStore store(nested, log);
        EXPECT_TRUE(fs::is_directory(nested.parent_path()));
        store.setInt("k", 5);
        ASSERT_TRUE(store.flush());
    }
    FileKeyValueStore reopened(nested, log);
    EXPECT_EQ(reopened.getInt("k", 0), 5);
    EXPECT_TRUE(log.lines().empty());
}

// A failed flush reports once, loses nothing, and a later flush saves everything.
TEST_F(FileStoreTest, FailedFlushWarnsAndKeepsChangesForTheNextFlush) {
    const fs::path sub = dir_ / "sub";
    const fs::path path = sub / "store.kv";
    Log log;
    FileKeyValueStore store(path, log);
    store.setInt("k", 1);
    fs::remove_all(sub);
    writeBytes(sub, "a file where the directory should be");

    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("WARNING ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(path.string()), std::string::npos) << log.lines()[0];

    fs::remove(sub);
    EXPECT_TRUE(store.flush());
    Log reopenLog;
    FileKeyValueStore reopened(path, reopenLog);
    EXPECT_EQ(reopened.getInt("k", 0), 1);
    EXPECT_TRUE(reopenLog.lines().empty());
}

// ---- damaged files ----

class DamagedStoreTest : public StoreDirTest {
protected:
    static inline const Entries kOlder = {{"older", 1}, {"shared", 10}, {"odd\nkey=", 100}};
    static inline const Entries kNewer = {{"newer", 2}, {"shared", 20}, {"odd\nkey=", 200}};

    // Flushes kOlder then kNewer into `path`, so the file holds kNewer and the backup kOlder.
    static void writeTwoGenerations(const fs::path& path) {
        Log log;
        FileKeyValueStore store(path, log);
        setAll(store, kOlder);
        ASSERT_TRUE(store.flush());
        store.deleteKey("older");
        setAll(store, kNewer);
        ASSERT_TRUE(store.flush());
    }

    static void expectOneWarningNaming(const Log& log, const std::vector<fs::path>& files) {
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        EXPECT_EQ(line.rfind("WARNING ", 0), 0u) << line;
        for (const auto& file : files) {
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        }
    }
};

struct Damage {
    std::string name;
    std::function<std::string(std::string)> apply;
};

std::vector<Damage> damages(std::size_t fileSize) {
    std::vector<Damage> list;
    // 0 is the empty file; 1..15 cut the header, 16 leaves no payload, the rest cut entries.
    for (std::size_t at :
         {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{15}, std::size_t{16},
          std::size_t{19}, fileSize / 2, fileSize - 4, fileSize - 1}) {
        list.push_back({"truncated to " + std::to_string(at),
                        [at](std::string bytes) { return bytes.substr(0, at); }});
    }
    // Every byte: magic, version, length, checksum, counts, keys, values.
    for (std::size_t at = 0; at < fileSize; ++at) {
        list.push_back({"byte " + std::to_string(at) + " flipped", [at](std::string bytes) {
                            bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
                            return bytes;
                        }});
    }
    list.push_back({"one byte appended", [](std::string bytes) { return bytes + '\0'; }});
    list.push_back({"version 2", [](std::string bytes) {
                        bytes[4] = 2;
                        return bytes;
                    }});
    list.push_back({"version 0", [](std::string bytes) {
                        bytes[4] = 0;
                        return bytes;
                    }});
    list.push_back({"text garbage", [](std::string) { return std::string("shared=20\n"); }});
    list.push_back({"random garbage", [](std::string) {
                        std::mt19937 rng(7);
                        std::string bytes(300, '\0');
                        for (char& c : bytes) c = static_cast<char>(rng());
                        return bytes;
                    }});
    list.push_back({"magic then zeros",
                    [](std::string) { return std::string("DSKV") + std::string(60, '\0'); }});
    return list;
}

// Whatever the damage, the store loads the backup, warns once, and keeps the damaged bytes
// aside untouched; the backup itself is left as it was.
TEST_F(DamagedStoreTest, DamagedFileFallsBackToTheBackup) {
    const fs::path probe = dir_ / "probe" / "store.kv";
    writeTwoGenerations(probe);
    const std::size_t fileSize = readBytes(probe).size();
    ASSERT_GT(fileSize, 20u);

    int index = 0;
    for (const Damage& damage : damages(fileSize)) {
        SCOPED_TRACE(damage.name);
        const fs::path path = dir_ / ("case-" + std::to_string(index++)) / "store.kv";
        writeTwoGenerations(path);
        const std::string backup = readBytes(withSuffix(path, ".bak"));
        const std::string damaged = damage.apply(readBytes(path));
        writeBytes(path, damaged);

        Log log;
        FileKeyValueStore store(path, log);
        expectHolds(store, kOlder, {"newer"});
        expectOneWarningNaming(log, {path});
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(readBytes(withSuffix(path, ".damaged-1")), damaged);
        EXPECT_EQ(readBytes(withSuffix(path, ".bak")), backup);
    }
}

TEST_F(DamagedStoreTest, DamagedFileWithoutBackupGivesAnEmptyStore) {
    const std::string intact = fileAround(payloadOf({{"sixteen bytes ..", 1}}));
    for (const Damage& damage : damages(intact.size())) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeBytes(path_, damage.apply(intact));

        Log log;
        FileKeyValueStore store(path_, log);
        EXPECT_FALSE(store.hasKey("sixteen bytes .."));
        expectOneWarningNaming(log, {path_});
        EXPECT_TRUE(fs::exists(withSuffix(path_, ".damaged-1")));
    }
}

// Payloads with a correct checksum but impossible content, as another program might write:
// each is refused whole, without reading past the end or allocating what a field claims.
TEST_F(DamagedStoreTest, ChecksummedButMalformedPayloadIsRefused) {
    auto u32 = [](std::uint32_t v) {
        std::string s;
        appendU32(s, v);
        return s;
    };
    const std::string entryA = u32(1) + "a" + u32(5);
    const std::vector<std::pair<std::string, std::string>> payloads = {
        {"no entry count", ""},
        {"short entry count", std::string("\x01\x00", 2)},
        {"huge entry count", u32(0xFFFFFFFFu) + entryA},
        {"count one more than entries", u32(2) + entryA},
        {"huge key length", u32(1) + u32(0xFFFFFFF0u) + "a" + u32(5)},
        {"key length one past the end", u32(1) + u32(6) + "a" + u32(5)},
        {"value cut short", u32(1) + u32(1) + "a" + std::string("\x05\x00", 2)},
        {"trailing byte", u32(1) + entryA + "x"},
        {"count smaller than entries", u32(1) + entryA + entryA},
        {"repeated key", u32(2) + entryA + entryA},
    };
    int index = 0;
    for (const auto& [name, payload] : payloads) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / ("case-" + std::to_string(index++)) / "store.kv";
        fs::create_directories(path.parent_path());
        writeBytes(path, fileAround(payload));

        Log log;
        FileKeyValueStore store(path, log);
        EXPECT_FALSE(store.hasKey("a"));
        expectOneWarningNaming(log, {path});
        EXPECT_EQ(readBytes(withSuffix(path, ".damaged-1")), fileAround(payload));
    }
    // The header's length field is checked too: it disagrees with the file, both ways.
    for (std::uint32_t length : {0xFFFFFFFFu, 3u}) {
        SCOPED_TRACE("length field " + std::to_string(length));
        std::string file = fileAround(u32(1) + entryA);
        file.replace(8, 4, u32(length));
        const fs::path path = dir_ / ("case-" + std::to_string(index++)) / "store.kv";
        fs::create_directories(path.parent_path());
        writeBytes(path, file);
        Log log;
        FileKeyValueStore store(path, log);
        EXPECT_FALSE(store.hasKey("a"));
        expectOneWarningNaming(log, {path});
    }
}

TEST_F(DamagedStoreTest, DamagedFileAndBackupGiveAnEmptyStoreAndOneWarning) {
    writeTwoGenerations(path_);
    const fs::path backup = withSuffix(path_, ".bak");
    writeBytes(path_, "garbage");
    writeBytes(backup, "");

    Log log;
    FileKeyValueStore store(path_, log);
    expectHolds(store, {}, {"older", "newer", "shared"});
    expectOneWarningNaming(log, {path_, backup});
    EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-1")), "garbage");
    EXPECT_TRUE(fs::exists(withSuffix(backup, ".damaged-1")));
    EXPECT_FALSE(fs::exists(backup));
}

// A missing file beside an intact backup is where a flush cut between its renames can leave
// things: the backup is a complete generation and loads silently. A damaged backup alone is
// still reported and kept.
TEST_F(DamagedStoreTest, MissingFileUsesTheBackup) {
    writeTwoGenerations(path_);
    const fs::path backup = withSuffix(path_, ".bak");
    fs::remove(path_);
    {
        Log log;
        FileKeyValueStore store(path_, log);
        expectHolds(store, kOlder, {"newer"});
        EXPECT_TRUE(log.lines().empty());
    }
    writeBytes(backup, "DSKV");
    Log log;
    FileKeyValueStore store(path_, log);
    expectHolds(store, {}, {"older", "shared"});
    expectOneWarningNaming(log, {backup});
    EXPECT_EQ(readBytes(withSuffix(backup, ".damaged-1")), "DSKV");
}

// Whatever is not a regular file at either place (a FIFO: opening one for reading waits for
// a writer; a directory) is refused with the one warning, never opened, and set aside like
// damage; saving then works.
TEST_F(DamagedStoreTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    const fs::path backup = withSuffix(path_, ".bak");
    struct Case {
        const char* name;
        bool fifo;          // else a directory
        bool atBackup;      // else at the file
        bool intactBackup;  // beside it
    };
    const Case cases[] = {
        {"FIFO at the file, intact backup", true, false, true},
        {"FIFO at the backup, no file", true, true, false},
        {"directory at the file, no backup", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.intactBackup) {
            writeTwoGenerations(path_);
            fs::remove(path_);
        }
        const fs::path odd = c.atBackup ? backup : path_;
        if (c.fifo)
            testing::makeFifo(odd);
        else
            fs::create_directory(odd);

        Log log;
        testing::expectNoBlockOn({odd}, [&] {
            FileKeyValueStore store(path_, log);
            if (c.intactBackup)
                expectHolds(store, kOlder, {"newer"});
            else
                expectHolds(store, {}, {"older", "shared"});
            store.setInt("saved", 1);
            EXPECT_TRUE(store.flush());
        });
        expectOneWarningNaming(log, {odd});
        EXPECT_NE(log.lines().at(0).find("not a regular file"), std::string::npos)
            << log.lines()[0];
        EXPECT_TRUE(fs::exists(withSuffix(odd, ".damaged-1")));
    }
}

// After falling back, saving works normally, and a second damage does not overwrite the first
// damaged file kept aside.
TEST_F(DamagedStoreTest, RecoveryThenSecondDamageKeepsBothDamagedFiles) {
    writeTwoGenerations(path_);
    writeBytes(path_, "first damage");
    {
        Log log;
        FileKeyValueStore store(path_, log);
        ASSERT_EQ(log.lines().size(), 1u);
        store.setInt("after recovery", 3);
        ASSERT_TRUE(store.flush());
    }
    {
        Log log;
        FileKeyValueStore store(path_, log);
        Entries expected = kOlder;
        expected["after recovery"] = 3;
        expectHolds(store, expected, {"newer"});
        EXPECT_TRUE(log.lines().empty());
    }
    writeBytes(path_, "second damage");
    Log log;
    FileKeyValueStore store(path_, log);
    expectHolds(store, kOlder, {"after recovery"});  // the backup is the recovered kOlder
    expectOneWarningNaming(log, {path_});
    EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-1")), "first damage");
    EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-2")), "second damage");
}

// ---- crashes during flush ----

// Kills the child (if still running) and reaps it on every way out of the test.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Kills the child and returns its wait status.
    int killAndReap() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// Generation k: "generation" = k and, for k even, 30 keys, for k odd, 60, each with value k,
// so a mix of two generations shows in the values and in which keys exist.
std::string generationKey(int i) {
    return "key " + std::to_string(i) + " = padded\nto length";
}

void writeGeneration(KeyValueStore& store, std::int32_t k) {
    store.deleteAll();
    store.setInt("generation", k);
    for (int i = 0; i < (k % 2 == 0 ? 30 : 60); ++i) store.setInt(generationKey(i), k);
}

void expectGeneration(const KeyValueStore& store, std::int32_t k) {
    const int count = k % 2 == 0 ? 30 : 60;
    for (int i = 0; i < 60; ++i) {
        if (i < count) {
            ASSERT_EQ(store.getInt(generationKey(i), -1), k) << "key " << i;
        } else {
            ASSERT_FALSE(store.hasKey(generationKey(i))) << "key " << i;
        }
    }
}

// A child flushes generation after generation until SIGKILL lands at a random moment. Every
// reopen must give one complete generation, newer than the last round's, with no warning.
using CrashStoreTest = StoreDirTest;

TEST_F(CrashStoreTest, KillDuringFlushesLeavesOneCompleteGeneration) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 20000);

    std::int32_t lastGeneration = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            Log log;
            FileKeyValueStore store(path_, log);
            std::int32_t k = store.getInt("generation", 0);
            for (int i = 0; i < 1000000; ++i) {
                writeGeneration(store, ++k);
                if (!store.flush()) ::_exit(2);
                // The parent starts its delay once a full flush of this round has landed.
                if (i == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(3);
            }
            ::_exit(0);
        }
        ChildGuard child(pid);
        ::close(ready[1]);
        char byte = 0;
        ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ASSERT_EQ(got, 1) << "the child died before its first flush";
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        int status = child.killAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        Log log;
        FileKeyValueStore store(path_, log);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        std::int32_t k = store.getInt("generation", -1);
        ASSERT_GT(k, lastGeneration);
        expectGeneration(store, k);
        lastGeneration = k;
    }
    for (const auto& name : filesIn(dir_)) {
        EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
    }
}

// ---- where the file lives ----

TEST(StoreDefaultPathTest, FollowsXdgDataHomeWithHomeFallback) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/digsite/store.kv"},
        {"/xdg/data/", "/xdg/data/digsite/store.kv"},
        {nullptr, "/home/digger/.local/share/digsite/store.kv"},
        {"", "/home/digger/.local/share/digsite/store.kv"},
        {"relative/data", "/home/digger/.local/share/digsite/store.kv"},
    };
    ScopedEnv home("HOME", "/home/digger");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg != nullptr ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(FileKeyValueStore::defaultPath().lexically_normal(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace digsite
