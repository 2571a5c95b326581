/*
 * Reads integers, flags and text from files of section and key lines, writes integers back, and
 * merges several such files by precedence and locks. A file is split into lines once; each lookup
 * then scans those lines afresh through Entry, and the typed readers parse the raw text it finds
 * or fall back to the caller's default. A write edits a copy of the lines, replaces the file on
 * disk, and only then adopts the copy. For a set of files, Holder picks the one that answers for a
 * key, and that file's own reader interprets the value. A failed read leaves no lines but a reason
 * in FProblem, which later blocks writing.
 */
#include "platform/Settings.h"

#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <filesystem>
#include <limits>
#include <string_view>

namespace mz {

std::optional<std::int32_t> ParseSettingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string s = text.substr(i);
    // The carriage return is stripped too, as a last line without a newline can still carry one.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    if (s.empty()) return std::nullopt;

    auto hexDigits = [](const std::string& digits) -> std::optional<std::int32_t> {
        // Eight digits fill the 32 bits exactly, so the accumulation below cannot overflow.
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // The digits are taken as a bit pattern, not a magnitude: "$FFFFFFFF" gives -1 and
        // "$80000000" the smallest integer.
        return static_cast<std::int32_t>(v);
    };
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') return hexDigits(s.substr(1));
    // A bare "0x" is not caught here; it goes on to the decimal loop, which refuses it at the "x".
    // A sign before a hexadecimal prefix ends the same way.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return hexDigits(s.substr(2));

    size_t p = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        p = 1;
    }
    // A sign with no digit after it is no number.
    if (p == s.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; p < s.size(); ++p) {
        if (s[p] < '0' || s[p] > '9') return std::nullopt;
        v = v * 10 + (s[p] - '0');
        // Checked after each digit, so the 64-bit sum stays far from overflow however long the
        // text is. The bound is one above the largest positive value, to let 2147483648 through
        // for "-2147483648"; without a minus sign it is refused after the loop.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the five low bits of the lead byte to the six of the next: "é" is C3 A9, so 3
            // << 6 | 0x29 gives 0xE9, its single byte in Windows-1252. A code point of 256 or more
            // becomes a question mark.
            const unsigned cp =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out += cp < 256 ? static_cast<char>(cp) : '?';
            // The second byte was used up with the first.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}
// A name in the file matches in Windows-1252 (as written by the program) or in UTF-8.
bool NameMatches(const std::string& inFile, const std::string& utf8Name) {
    return SameTextAscii(inFile, Utf8ToCp1252(utf8Name)) || SameTextAscii(inFile, utf8Name);
}
// The lock mark of a kiosk file, after a key's name or a section line.
constexpr std::string_view LockMark = "[$i]";
// Takes a trailing lock mark off `name`; answers whether there was one.
bool TakeLockMark(std::string& name) {
    if (!name.ends_with(LockMark)) return false;
    // Trimmed again because blanks may stand between the name and the mark: "Son [$i]" leaves
    // "Son".
    name = Trim(name.substr(0, name.size() - LockMark.size()));
    return true;
}
bool SectionName(const std::string& line, std::string& name, bool* locked = nullptr) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    // The first closing bracket ends the name, so "[Son][$i]" gives "Son" and leaves "[$i]" to be
    // compared with the mark. Other text after the bracket is ignored, and the line still opens
    // the section.
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    if (locked) *locked = Trim(t.substr(close + 1)) == LockMark;
    return true;
}
// Whether the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the sequence; 0 stands for a byte that cannot start
        // one.
        const size_t n = c < 0x80             ? 1
                         : (c & 0xE0) == 0xC0 ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 0;
        // Refuses a sequence cut off by the end of the text, and the leads C0 and C1, which could
        // only encode ASCII in two bytes. A Windows-1252 "é" (E9) at the end of a word fails here,
        // since it announces three bytes.
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
std::string Cp1252ToUtf8(const std::string& s) {
    // 0x80 to 0x9F: the characters Windows-1252 puts where Latin-1 has control codes.
    static constexpr char16_t High[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Outside the table's range a byte's value is its code point, as in Latin-1.
        const unsigned cp = c >= 0x80 && c < 0xA0 ? High[c - 0x80] : c;
        // Three bytes are enough, since the table holds 16-bit values: 0x80 becomes U+20AC,
        // written E2 82 AC, while 0xE9 becomes C3 A9.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
bool StartsWithByteOrderMark(const std::string& bytes) {
    // A text shorter than three bytes compares unequal, so the caller may cut off three bytes
    // whenever this is true.
    return bytes.compare(0, 3, ByteOrderMark) == 0;
}
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Only a last line without a newline is added here. A text ending in a newline gives no extra
    // empty line, so rewriting a file does not make it grow.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}
} // namespace

namespace {
// The file a write replaces: `path` itself, or the file a link there leads to (a user's link
// to a shared settings file stays a link). A link that leads nowhere is refused: there is no
// file to keep, and replacing the link would undo what the user made.
std::string FileBehind(const std::string& path) {
    std::error_code ec;
    // A path where nothing exists is no link either, and comes back unchanged: a first write can
    // create the file.
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec) Fail(MsgCannotWrite(path));
    return target.string();
}
} // namespace

std::string SettingsFileIn(const std::string& folder) {
    return ResolvePath(folder, SettingsFileName);
}

TSettingsFile::TSettingsFile(std::string path) {
    try {
        if (const auto text = ReadWholeTextIfPresent(path, MaxSettingsFileBytes))
            *this = FromText(*text);
    } catch (const EPlatformError& e) {
        // The assignment above did not take place, so the object has no lines and every read gives
        // its default.
        FProblem = e.what();
    }
    // Set last, because assigning the result of FromText replaces the whole object, path included.
    FPath = std::move(path);
}

TSettingsFile TSettingsFile::FromText(const std::string& bytes) {
    TSettingsFile f;
    // Editors on other systems put a byte-order mark before UTF-8 text; left in place, it would
    // hide the first section line.
    f.FByteOrderMark = StartsWithByteOrderMark(bytes);
    f.FLines = SplitLines(f.FByteOrderMark ? bytes.substr(3) : bytes);
    return f;
}

std::optional<std::string> TSettingsFile::RawValue(const std::string& section,
                                                   const std::string& key) const {
    return Entry(section, key).Value;
}

// The key's first line gives the value, but the scan goes on to the end: a section may appear
// again further down, and a lock on any of its section lines counts. With "[A]", "k=1", "[B]",
// "[A][$i]", the key k of A has the value "1" and is locked.
TSettingsFile::TEntry TSettingsFile::Entry(const std::string& section,
                                           const std::string& key) const {
    TEntry entry;
    bool inSection = false;
    for (const std::string& line : FLines) {
        std::string name;
        bool sectionLocked = false;
        if (SectionName(line, name, &sectionLocked)) {
            inSection = NameMatches(name, section);
            if (inSection && sectionLocked) entry.Locked = true;
            continue;
        }
        // Once a value is found, later lines for the key are ignored, along with any lock mark on
        // them.
        if (!inSection || entry.Value) continue;
        // Split at the first equals sign, so the value may contain others.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string keyName = Trim(line.substr(0, eq));
        const bool keyLocked = TakeLockMark(keyName);
        if (!NameMatches(keyName, key)) continue;
        // Kept raw, blanks included. "Key=" stores an empty text, which still counts as held:
        // ReadString returns it, and ReadInteger gives the default.
        entry.Value = line.substr(eq + 1);
        entry.Locked = entry.Locked || keyLocked;
    }
    return entry;
}

std::int32_t TSettingsFile::ReadInteger(const std::string& section, const std::string& key,
                                        std::int32_t defaultValue) const {
    const auto raw = RawValue(section, key);
    if (!raw) return defaultValue;
    return ParseSettingInteger(*raw).value_or(defaultValue);
}

bool TSettingsFile::ReadBool(const std::string& section, const std::string& key,
                             bool defaultValue) const {
    // The default travels as 1 or 0, so it also stands in for a value that is no number, such as
    // "true". Any number but zero is true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string TSettingsFile::ReadString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    const auto raw = RawValue(section, key);
    if (!raw) return defaultValue;
    const std::string value = Trim(*raw);
    return IsUtf8(value) ? value : Cp1252ToUtf8(value);
}

bool TSettingsFile::Holds(const std::string& section, const std::string& key) const {
    return RawValue(section, key).has_value();
}

bool TSettingsFile::Locks(const std::string& section, const std::string& key) const {
    return Entry(section, key).Locked;
}

// Each line ends in a carriage return and newline, even when the file was read with bare newlines.
std::string TSettingsFile::Text() const {
    std::string out = FByteOrderMark ? ByteOrderMark : "";
    for (const std::string& line : FLines)
        out += line + "\r\n";
    return out;
}

void TSettingsFile::WriteInteger(const std::string& section, const std::string& key,
                                 std::int32_t value) {
    const std::string newLine = Utf8ToCp1252(key) + "=" + std::to_string(value);
    // Edited as a copy, so that a failed write leaves the lines in memory as they were.
    std::vector<std::string> lines = FLines;
    bool inSection = false, done = false;
    size_t sectionEnd = std::string::npos; // index after the last line of the section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name;
        if (SectionName(lines[i], name)) {
            // Only the first block of the section is searched. If the key stands in a later block,
            // the new line goes into the first one, and Entry finds it before the older line.
            if (inSection) break;
            inSection = NameMatches(name, section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Blank lines do not move the end, so a new key lands above the gap before the next
        // section. With "[A]", "x=1", "", "[B]", the end is 2 and the key goes right below "x=1".
        if (!Trim(lines[i]).empty()) sectionEnd = i + 1;
        const size_t eq = lines[i].find('=');
        if (eq != std::string::npos && NameMatches(Trim(lines[i].substr(0, eq)), key)) {
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done) {
        // The section was not found: it is created at the end of the file.
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + Utf8ToCp1252(section) + "]");
            lines.push_back(newLine);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), newLine);
        }
    }
    std::string text = FByteOrderMark ? ByteOrderMark : "";
    for (const std::string& line : lines)
        text += line + "\r\n";
    // Must come before the write: the lines are empty after a failed read, and writing them would
    // replace the user's file with this one key.
    if (!FProblem.empty()) Fail(FProblem);
    WriteFileReplacing(FileBehind(FPath), std::vector<std::uint8_t>(text.begin(), text.end()),
                       true);
    // Reached only when the write did not fail, so memory follows the disk.
    FLines = std::move(lines);
}

TSettings TSettings::FromFolders(const std::vector<std::string>& folders, std::size_t ownFolders) {
    std::vector<TSettingsFile> files;
    // A folder without a settings file still adds an empty entry, which keeps positions in line
    // with the folders and the count of own files right.
    for (const std::string& folder : folders)
        files.emplace_back(SettingsFileIn(folder));
    return TSettings(std::move(files), ownFolders);
}

const TSettingsFile* TSettings::Holder(const std::string& section, const std::string& key) const {
    // The least important system-wide file that locks the key decides where reading starts.
    size_t from = 0;
    // The test uses the index before the decrement and the body the one after. With three files of
    // which one is own, 2 is tried, then 1, and never 0; an empty list ends at once.
    for (size_t i = FFiles.size(); i-- > FOwnFiles;)
        if (FFiles[i].Locks(section, key)) {
            from = i;
            break;
        }
    // The locking file may hold no value itself, as when it locks a whole section; the files after
    // it are then asked. If none has the key, the result is null even when a file before the lock
    // holds it, and the reader returns the default.
    for (size_t i = from; i < FFiles.size(); ++i)
        if (FFiles[i].Holds(section, key)) return &FFiles[i];
    return nullptr;
}

bool TSettings::Locked(const std::string& section, const std::string& key) const {
    // Starts past the user's own files, so a lock mark written there has no effect.
    for (size_t i = FOwnFiles; i < FFiles.size(); ++i)
        if (FFiles[i].Locks(section, key)) return true;
    return false;
}

std::string TSettings::ReadString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
    const TSettingsFile* file = Holder(section, key);
    return file ? file->ReadString(section, key, defaultValue) : defaultValue;
}

std::int32_t TSettings::ReadInteger(const std::string& section, const std::string& key,
                                    std::int32_t defaultValue) const {
    const TSettingsFile* file = Holder(section, key);
    return file ? file->ReadInteger(section, key, defaultValue) : defaultValue;
}

bool TSettings::ReadBool(const std::string& section, const std::string& key,
                         bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TSettings::Holds(const std::string& section, const std::string& key) const {
    // A key present only in files that a lock shuts out counts as not held.
    return Holder(section, key) != nullptr;
}

std::vector<std::string> TSettings::Problems() const {
    std::vector<std::string> problems;
    for (const TSettingsFile& file : FFiles)
        if (!file.Problem().empty()) problems.push_back(file.Problem());
    return problems;
}

} // namespace mz
