/*
 * Keeps integers under string keys, either in memory alone or backed by a file. The file store
 * reads its file once, in the constructor, and from then on serves every get and set from the map;
 * changes set dirty_, and only flush() writes them out. A flush encodes the whole map, writes it
 * to a temporary beside the file, keeps the former file as the backup and renames the temporary
 * into place. The flag fileIsGood_ links loading to writing: it says whether the file on disk is
 * fit to become the backup.
 */
#include "platform/store/key_value_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/store/user_dirs.h"

namespace digsite {

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::int32_t, std::less<>>;

constexpr std::string_view kMagic = "DSKV";
constexpr std::uint32_t kVersion = 1;
// Four fields of four bytes: the magic, then the version at 4, the payload length at 8 and the
// payload's checksum at 12. encode() and decode() must agree on these offsets.
constexpr std::size_t kHeaderBytes = 16;
// Far above any store a game keeps; bounds what a damaged or foreign file can make us read.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Each entry is what eight single-bit steps make of one byte, so crc32() can take a byte at a
// time. For 128, seven shifts bring the bit down to 1 and the eighth step gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// CRC-32 (IEEE, as zlib and PNG): catches every burst error up to 32 bits.
std::uint32_t crc32(std::string_view bytes) {
    static constexpr auto kTable = makeCrcTable();
    // Starting from all ones makes leading zero bytes change the result; from zero they would
    // leave it at zero.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Writes the lowest byte first whatever the machine's own order, so 1 becomes 01 00 00 00 and a
// file can move between machines.
void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The caller must make sure that four bytes remain from `at`, as indexing a string_view does no
// check.
std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return v;
}

// The payload is the entry count, then for each entry the key's length, its bytes and the value.
// One entry "ab" takes 4 + 4 + 2 + 4 = 14 bytes, 30 with the header. The map is sorted, so equal
// contents give identical files.
std::optional<std::string> encode(const Entries& entries) {
    std::string payload;
    putU32(payload, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        // The key's size is tested alone first so that the sum after it cannot wrap.
        if (key.size() > kMaxFileBytes || payload.size() + key.size() + 8 > kMaxFileBytes) {
            return std::nullopt;
        }
        putU32(payload, static_cast<std::uint32_t>(key.size()));
        payload += key;
        // A negative value keeps its bit pattern: -1 is stored as FF FF FF FF, and decode() casts
        // it back.
        putU32(payload, static_cast<std::uint32_t>(value));
    }
    std::string file(kMagic);
    putU32(file, kVersion);
    putU32(file, static_cast<std::uint32_t>(payload.size()));
    putU32(file, crc32(payload));
    return file + payload;
}

// Empty on success; otherwise what is wrong with `bytes`, for the warning.
std::string decode(std::string_view bytes, Entries& out) {
    if (bytes.empty()) return "empty file";
    if (bytes.size() < kHeaderBytes) {
        return "truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the header";
    }
    if (bytes.substr(0, 4) != kMagic) return "not a store file (bad magic)";
    // Tested before length and checksum, so a file of another format version is reported as such
    // and not as damaged.
    if (std::uint32_t version = getU32(bytes, 4); version != kVersion) {
        return "unsupported format version " + std::to_string(version);
    }
    std::string_view payload = bytes.substr(kHeaderBytes);
    if (std::uint32_t length = getU32(bytes, 8); length != payload.size()) {
        return "length field says " + std::to_string(length) + " payload bytes but the file has " +
               std::to_string(payload.size());
    }
    if (crc32(payload) != getU32(bytes, 12)) return "checksum mismatch";

    // The checksum matched, so what follows only fails for a file written by something else;
    // every length is still checked against the bytes left before it is used.
    if (payload.size() < 4) return "payload too short for the entry count";
    std::uint32_t count = getU32(payload, 0);
    std::size_t at = 4;
    // Even an entry with an empty key takes 8 bytes, so a 14-byte payload can hold (14 - 4) / 8 =
    // 1 entry. A larger count is refused before the loop starts.
    if (count > (payload.size() - at) / 8) {
        return "entry count " + std::to_string(count) + " does not fit in the payload";
    }
    Entries entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string where = "entry " + std::to_string(i) + " ";
        if (payload.size() - at < 8) return where + "runs past the end";
        std::uint32_t keyLength = getU32(payload, at);
        at += 4;
        // The 4 set apart is room for the value after the key. The check above left at least 8
        // bytes before the length was read, so this subtraction cannot go below zero.
        if (keyLength > payload.size() - at - 4) return where + "runs past the end";
        std::string key(payload.substr(at, keyLength));
        at += keyLength;
        auto value = static_cast<std::int32_t>(getU32(payload, at));
        at += 4;
        if (!entries.emplace(std::move(key), value).second) return where + "repeats a key";
    }
    if (at != payload.size()) return "trailing bytes after the last entry";
    // Filled only here, after the last check, so a refused file leaves the caller's map untouched.
    out = std::move(entries);
    return {};
}

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// `entries` counts only when the status is good, and `problem` is set only when it is bad. A
// missing file is a state of its own because a first start is no fault.
struct FileRead {
    enum class Status { missing, good, bad } status;
    std::string problem;
    Entries entries;
};

// What stands at `path` is looked at before it is opened: opening a FIFO for reading blocks
// until a writer comes, which would hang the start-up. The open itself does not block either
// (O_NONBLOCK), for whatever is swapped in between the two calls; fstat then refuses it.
FileRead readFile(const fs::path& path) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        // Only ENOENT means there is no file. Other failures, such as a directory that may not be
        // searched, are bad, so they get reported instead of passing for a first start.
        if (errno == ENOENT) return {FileRead::Status::missing, {}, {}};
        return {FileRead::Status::bad, errnoText("cannot stat"), {}};
    }
    if (!S_ISREG(before.st_mode)) return {FileRead::Status::bad, "not a regular file", {}};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {FileRead::Status::missing, {}, {}};
        return {FileRead::Status::bad, errnoText("cannot open"), {}};
    }
    std::string bytes;
    std::string problem;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = errnoText("cannot stat");
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else {
        // Read to the end rather than trusting st_size, and stop one byte past the limit.
        char chunk[16384];
        // A file of exactly the limit is still accepted. Each turn adds at most one chunk, which
        // bounds the memory used even if the file grows while it is read.
        while (bytes.size() <= kMaxFileBytes) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = errnoText("cannot read");
                break;
            }
            if (n == 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        if (problem.empty() && bytes.size() > kMaxFileBytes) problem = "larger than any store";
    }
    ::close(fd);
    // Starts as bad and turns good only if both reading and decoding leave `problem` empty. A read
    // error skips the decoding, so it is the fault reported.
    FileRead result{FileRead::Status::bad, std::move(problem), {}};
    if (result.problem.empty()) result.problem = decode(bytes, result.entries);
    if (result.problem.empty()) result.status = FileRead::Status::good;
    return result;
}

// Renames a damaged file to the first free "<file>.damaged-N"; says where it went, for the
// warning line.
std::string setAside(const fs::path& path) {
    for (int n = 1; n <= 10000; ++n) {
        fs::path aside = path;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        // rename() silently replaces an existing target, so the name has to be free.
        // symlink_status looks at a link itself, so a dangling link also counts as taken.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return "kept it as " + aside.string();
        return "could not move it aside (" + errnoText("rename") + ")";
    }
    return "could not move it aside (no free name)";
}

fs::path siblingPath(const fs::path& path, const char* suffix) {
    fs::path sibling = path;
    // Appends to the whole name, giving "store.kv.bak" for "store.kv". The result stays in the
    // same directory, and so normally on the same filesystem, which the rename and hard link in
    // writeFile() need.
    sibling += suffix;
    return sibling;
}

// write() may take only part of the bytes, so the loop goes on with the rest. On failure errno is
// left for the caller to put into words.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename lives in the directory, not in the file, so it survives a power cut for certain only
// once the directory itself is synced.
bool fsyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some filesystems cannot sync a directory and say so with EINVAL; nothing more to do.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

fs::path directoryOf(const fs::path& path) {
    // A bare file name has an empty parent, which can be neither opened nor created, so the
    // current directory stands in.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

// ---- MemoryKeyValueStore ----

std::int32_t MemoryKeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? fallback : it->second;
}

void MemoryKeyValueStore::setInt(std::string_view key, std::int32_t value) {
    entries_.insert_or_assign(std::string(key), value);
}

bool MemoryKeyValueStore::hasKey(std::string_view key) const {
    return entries_.contains(key);
}

void MemoryKeyValueStore::deleteKey(std::string_view key) {
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

void MemoryKeyValueStore::deleteAll() {
    entries_.clear();
}

// ---- FileKeyValueStore ----

FileKeyValueStore::FileKeyValueStore(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
    std::error_code ignored;  // a directory that cannot be made is reported by flush()
    fs::create_directories(directoryOf(path_), ignored);
    load();
}

fs::path FileKeyValueStore::defaultPath() {
    return userDirs().data / "store.kv";
}

// A good file wins and the backup is not even read. If the file is missing, a good backup is taken
// without a warning, since writeFile() can leave only the backup when it stops between its two
// renames. If the file is bad, it is moved aside, the backup is tried, and one warning tells the
// whole story. fileIsGood_ is set only in the first case, so the next flush does not put a bad
// file in place of the backup.
void FileKeyValueStore::load() {
    const fs::path backup = siblingPath(path_, ".bak");
    FileRead primary = readFile(path_);
    if (primary.status == FileRead::Status::good) {
        entries_ = std::move(primary.entries);
        fileIsGood_ = true;
        return;
    }
    FileRead older = readFile(backup);
    if (primary.status == FileRead::Status::missing) {
        if (older.status == FileRead::Status::good) entries_ = std::move(older.entries);
        // Good or missing, there is nothing to report: either the entries are loaded or this is a
        // first start.
        if (older.status != FileRead::Status::bad) return;
        log_.warning("key-value store backup " + backup.string() + ": " + older.problem + "; " +
                     setAside(backup) + "; starting empty");
        return;
    }

    // The damaged file is renamed, not deleted, so the next flush cannot overwrite what is left in
    // it.
    std::string line =
        "key-value store " + path_.string() + ": " + primary.problem + "; " + setAside(path_);
    switch (older.status) {
        case FileRead::Status::good:
            entries_ = std::move(older.entries);
            line += "; loaded the backup " + backup.string();
            break;
        case FileRead::Status::missing:
            line += "; no backup, starting empty";
            break;
        case FileRead::Status::bad:
            line += "; backup " + backup.string() + ": " + older.problem + "; " + setAside(backup) +
                    "; starting empty";
            break;
    }
    log_.warning(line);
}

std::int32_t FileKeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? fallback : it->second;
}

void FileKeyValueStore::setInt(std::string_view key, std::int32_t value) {
    auto it = entries_.find(key);
    // Setting the value a key already has does not mark the store dirty, so the next flush need
    // not touch the disk for it.
    if (it != entries_.end() && it->second == value) return;
    entries_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

bool FileKeyValueStore::hasKey(std::string_view key) const {
    return entries_.contains(key);
}

void FileKeyValueStore::deleteKey(std::string_view key) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        entries_.erase(it);
        dirty_ = true;
    }
}

void FileKeyValueStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = true;
}

bool FileKeyValueStore::flush() {
    if (!dirty_) return true;
    std::optional<std::string> bytes = encode(entries_);
    // Stands when encode() gives nothing; writeFile() puts its own reason in its place.
    std::string failure = "the store is larger than the format allows";
    if (bytes && writeFile(*bytes, failure)) {
        dirty_ = false;
        // The file now holds what was just encoded, so the next flush may turn it into the backup,
        // even if loading had found it bad or missing.
        fileIsGood_ = true;
        return true;
    }
    // dirty_ stays set, so the next flush() tries the whole write again.
    log_.warning("key-value store " + path_.string() + ": flush failed, " + failure +
                 "; the changes are kept in memory");
    return false;
}

// The order is what makes a crash safe: the temporary is complete and synced before any
// rename, the file itself never goes missing while a hard link still exists (the backup is
// made by linking, falling back to a rename only where links are unsupported), and the final
// rename is a single atomic step.
bool FileKeyValueStore::writeFile(const std::string& bytes, std::string& failure) {
    const fs::path dir = directoryOf(path_);
    const fs::path temporary = siblingPath(path_, ".tmp");
    const fs::path backup = siblingPath(path_, ".bak");

    std::error_code ec;
    fs::create_directories(dir, ec);
    // O_TRUNC clears whatever an interrupted flush left in the temporary.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = errnoText("cannot create " + temporary.string());
        return false;
    }
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) failure = errnoText("cannot write " + temporary.string());
    // A late write error can surface at close. It is recorded only if nothing failed before, so
    // the first reason is kept.
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errnoText("cannot write " + temporary.string());
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }

    // Without a good file at `path_`, the existing backup may be the only sound copy, so it is
    // left alone.
    if (fileIsGood_) {
        // link() refuses an existing target, so the old backup goes first; ENOENT just means there
        // was none yet. The file itself still stands at this point.
        if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
            failure = errnoText("cannot replace the backup " + backup.string());
            ::unlink(temporary.c_str());
            return false;
        }
        // After the link both names lead to the same data. The final rename moves only the `path_`
        // name to the new file, so the old contents live on as the backup. ENOENT means the file
        // has gone since, and there is nothing to keep.
        if (::link(path_.c_str(), backup.c_str()) != 0 && errno != ENOENT &&
            ::rename(path_.c_str(), backup.c_str()) != 0) {
            failure = errnoText("cannot keep the backup " + backup.string());
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        failure = errnoText("cannot rename " + temporary.string());
        ::unlink(temporary.c_str());
        return false;
    }
    // The new file is already in place here, but it may not outlast a power cut. Reporting failure
    // keeps the store dirty, so the next flush writes it again.
    if (!fsyncDirectory(dir)) {
        failure = errnoText("cannot sync the directory " + dir.string());
        return false;
    }
    return true;
}

}  // namespace digsite
