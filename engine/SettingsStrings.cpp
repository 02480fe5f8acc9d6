/*
 * Extracts a flat object of strings from JSON text without building a document tree. readObject()
 * looks for the quoted key, then lets a Scanner walk the text after it token by token. The
 * scanner's position only moves forward, and the first unexpected token ends the read.
 */
#include "engine/SettingsStrings.h"

#include <cctype>

namespace eng {

namespace {

class Scanner {
public:
    explicit Scanner(const std::string& text, size_t at = 0) : text_(text), at_(at) {}

    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Consumes c only when it is the next character after white space; on a mismatch just the
    // white space is skipped, so the caller can try another character.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A JSON string at the current place; \uXXXX escapes become UTF-8 (BMP only).
    bool readString(std::string& out) {
        if (!take('"')) return false;
        out.clear();
        while (at_ < text_.size()) {
            char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            char e = text_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    if (!readUnicode(out)) return false;
                    break;
                // Quotes, backslashes and slashes stand for themselves after a backslash, and so
                // does any character without a case above.
                default:
                    out += e;
                    break;
            }
        }
        return false;
    }
    size_t position() const { return at_; }

private:
    // Needs four hex digits and writes one to three bytes. For example, 00e9 gives 0xE9, which is
    // below 0x800 and becomes 0xC3 0xA9.
    bool readUnicode(std::string& out) {
        if (at_ + 4 > text_.size()) return false;
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            char h = text_[at_++];
            if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
            value = value * 16 +
                    static_cast<unsigned>(std::isdigit(h) ? h - '0' : std::tolower(h) - 'a' + 10);
        }
        if (value < 0x80) {
            out += static_cast<char>(value);
        } else if (value < 0x800) {
            out += static_cast<char>(0xC0 | (value >> 6));
            out += static_cast<char>(0x80 | (value & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (value >> 12));
            out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (value & 0x3F));
        }
        return true;
    }

    // Held by reference, so the text must outlive the scanner.
    const std::string& text_;
    size_t at_;
};

}  // namespace

bool SettingsStrings::readObject(const std::string& json, const std::string& key,
                                 std::map<std::string, std::string>& out) {
    const std::string quoted = "\"" + key + "\"";
    // The quoted key may also occur as a value or name something other than an object. Such a hit
    // is not followed by a colon and an opening brace, so the search goes on one character
    // further.
    for (size_t found = json.find(quoted); found != std::string::npos;
         found = json.find(quoted, found + 1)) {
        Scanner scan(json, found + quoted.size());
        if (!scan.take(':') || !scan.take('{')) continue;
        // Members are gathered here first, so that a failure halfway through leaves out untouched.
        // When a name occurs twice, the later value wins.
        std::map<std::string, std::string> members;
        if (scan.take('}')) {
            out.swap(members);
            return true;
        }
        std::string name, value;
        do {
            if (!scan.readString(name) || !scan.take(':') || !scan.readString(value)) {
                return false;
            }
            members[name] = value;
        } while (scan.take(','));
        if (!scan.take('}')) return false;
        for (auto& member : members) out[member.first] = member.second;
        return true;
    }
    return false;
}

}  // namespace eng
