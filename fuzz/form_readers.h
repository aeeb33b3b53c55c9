#pragma once

// The output forms read back as their readers read them, strictly: JSON
// (RFC 8259), CSV (RFC 4180) and the elements of an HTML page.  Each
// reader returns false at the first thing its reader would refuse.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of text, each ended by end; false when text does not end with it.
inline bool split_lines(std::string_view text, std::string_view end, std::vector<std::string_view>& lines)
{
    lines.clear();
    while (!text.empty()) {
        std::size_t at = text.find(end);
        if (at == std::string_view::npos)
            return false;
        lines.push_back(text.substr(0, at));
        text.remove_prefix(at + end.size());
    }
    return true;
}

// The length of the UTF-8 character at text[at], 0 when it is not one:
// no overlong forms, no surrogates, nothing past U+10FFFF.
inline std::size_t utf8_length(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    unsigned lead = byte(0);
    auto follows = [&](std::size_t i, unsigned low, unsigned high) { return byte(i) >= low && byte(i) <= high; };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The first count characters of UTF-8 text, or all of it.
inline std::string_view first_characters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (; at < text.size() && count > 0; --count)
        at += utf8_length(text, at) > 0 ? utf8_length(text, at) : 1;
    return text.substr(0, at);
}

inline void append_utf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A JSON value as read: a string's characters, a number's text or the
// literal in text; an array's elements, or an object's values beside its
// keys, in items.
struct Json {
    enum Kind { null, boolean, number, string, array, object };
    Kind kind = null;
    std::string text;
    std::vector<std::string> keys;
    std::vector<Json> items;

    const Json* member(std::string_view key) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return &items[i];
        return nullptr;
    }
};

class JsonReader {
public:
    // Reads text as one JSON text: white space, a value, white space.
    static bool read(std::string_view text, Json& value)
    {
        JsonReader reader(text);
        reader.skip_white_space();
        if (!reader.value(value, 0))
            return false;
        reader.skip_white_space();
        return reader.at_ == text.size();
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) { }

    static constexpr int deepest = 64;

    bool at_end() const { return at_ == text_.size(); }
    char next() const { return at_end() ? '\0' : text_[at_]; }

    void skip_white_space()
    {
        while (!at_end() && (next() == ' ' || next() == '\t' || next() == '\n' || next() == '\r'))
            ++at_;
    }

    bool take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // A value holds values: the reader recurses, no deeper than deepest.
    bool value(Json& value, int depth)  // NOLINT(misc-no-recursion)
    {
        if (depth > deepest)
            return false;
        value = Json{};
        switch (next()) {
        case '{':
            return object(value, depth);
        case '[':
            return array(value, depth);
        case '"':
            value.kind = Json::string;
            return string(value.text);
        case 't':
            value.kind = Json::boolean;
            value.text = "true";
            return take("true");
        case 'f':
            value.kind = Json::boolean;
            value.text = "false";
            return take("false");
        case 'n':
            return take("null");
        default:
            value.kind = Json::number;
            return number(value.text);
        }
    }

    bool object(Json& value, int depth)  // NOLINT(misc-no-recursion)
    {
        value.kind = Json::object;
        ++at_;
        skip_white_space();
        if (take("}"))
            return true;
        for (;;) {
            std::string key;
            skip_white_space();
            if (next() != '"' || !string(key) || value.member(key) != nullptr)
                return false;
            skip_white_space();
            if (!take(":"))
                return false;
            skip_white_space();
            value.keys.push_back(std::move(key));
            value.items.emplace_back();
            if (!this->value(value.items.back(), depth + 1))
                return false;
            skip_white_space();
            if (take("}"))
                return true;
            if (!take(","))
                return false;
        }
    }

    bool array(Json& value, int depth)  // NOLINT(misc-no-recursion)
    {
        value.kind = Json::array;
        ++at_;
        skip_white_space();
        if (take("]"))
            return true;
        for (;;) {
            skip_white_space();
            value.items.emplace_back();
            if (!this->value(value.items.back(), depth + 1))
                return false;
            skip_white_space();
            if (take("]"))
                return true;
            if (!take(","))
                return false;
        }
    }

    bool hex4(std::uint32_t& code)
    {
        code = 0;
        for (int digit = 0; digit < 4; ++digit, ++at_) {
            char c = next();
            unsigned value = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0')
                : c >= 'a' && c <= 'f'            ? static_cast<unsigned>(c - 'a' + 10)
                : c >= 'A' && c <= 'F'            ? static_cast<unsigned>(c - 'A' + 10)
                                                  : 16;
            if (value == 16)
                return false;
            code = code * 16 + value;
        }
        return true;
    }

    bool escape(std::string& out)
    {
        ++at_;
        char c = next();
        ++at_;
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        std::uint32_t code;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        // A character beyond U+FFFF comes as a pair of surrogates.
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low;
            if (!take("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, code);
        return true;
    }

    bool string(std::string& out)
    {
        ++at_;
        for (;;) {
            if (at_end())
                return false;
            char c = next();
            if (c == '"') {
                ++at_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (!escape(out))
                    return false;
                continue;
            }
            std::size_t length = utf8_length(text_, at_);
            if (length == 0)
                return false;
            out += text_.substr(at_, length);
            at_ += length;
        }
    }

    bool digits()
    {
        std::size_t first = at_;
        while (next() >= '0' && next() <= '9')
            ++at_;
        return at_ > first;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(std::string& out)
    {
        std::size_t first = at_;
        take("-");
        if (next() == '0')
            ++at_;
        else if (!digits())
            return false;
        if (take(".") && !digits())
            return false;
        if (next() == 'e' || next() == 'E') {
            ++at_;
            if (next() == '+' || next() == '-')
                ++at_;
            if (!digits())
                return false;
        }
        out = text_.substr(first, at_ - first);
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Reads text as CSV: rows of fields, each row ended by CR LF, a field
// either plain or in double quotes with its double quotes doubled.  A plain
// field holds no semicolon or tab, which a spreadsheet may take for a
// separator too.
inline bool read_csv(std::string_view text, std::vector<std::vector<std::string>>& rows)
{
    rows.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        std::vector<std::string>& fields = rows.emplace_back();
        for (;;) {
            std::string& field = fields.emplace_back();
            if (at < text.size() && text[at] == '"') {
                for (++at;; ++at) {
                    if (at == text.size())
                        return false;
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"')
                            ++at;
                        else
                            break;
                    }
                    field += text[at];
                }
                ++at;
            } else {
                for (; at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n'; ++at) {
                    if (text[at] == '"' || text[at] == ';' || text[at] == '\t')
                        return false;
                    field += text[at];
                }
            }
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (text.substr(at, 2) != "\r\n")
                return false;
            at += 2;
            break;
        }
    }
    return true;
}

// What a page shows of the answers' numbers, in order: the text of each
// count and percent cell, and the style of each bar.
struct HtmlNumber {
    std::string kind;  // "count", "percent" or "bar"
    std::string text;
};

// Reads an HTML page as a browser's parser would see it if the page were
// well formed: after the doctype, every element ends where it must (void
// elements aside), no text holds a '<' or '>' that no tag stands for, and
// every '&' starts a reference.  The page is UTF-8 without control
// characters but tab and the line ends.
class HtmlReader {
public:
    static bool read(std::string_view page, std::vector<HtmlNumber>& numbers)
    {
        HtmlReader reader(page, numbers);
        numbers.clear();
        return reader.take("<!DOCTYPE html>") && reader.content();
    }

private:
    HtmlReader(std::string_view page, std::vector<HtmlNumber>& numbers) : page_(page), numbers_(numbers) { }

    static bool is_void(std::string_view name)
    {
        for (std::string_view element :
             {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"})
            if (name == element)
                return true;
        return false;
    }

    static bool is_name_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

    bool take(std::string_view word)
    {
        if (page_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    std::string_view name()
    {
        std::size_t first = at_;
        while (at_ < page_.size() && is_name_character(page_[at_]))
            ++at_;
        return page_.substr(first, at_ - first);
    }

    // One character of text or of an attribute value, appended to into.
    bool character(std::string* into)
    {
        char c = page_[at_];
        if (c > ' ' && c < '\x7F' && c != '<' && c != '>' && c != '&') {
            if (into != nullptr)
                *into += c;
            ++at_;
            return true;
        }
        if (c == '<' || c == '>')
            return false;
        if (c == '&') {
            for (std::string_view reference : {"&amp;", "&lt;", "&gt;", "&quot;"}) {
                if (take(reference)) {
                    if (into != nullptr)
                        *into += reference;
                    return true;
                }
            }
            return false;
        }
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
        std::size_t length = utf8_length(page_, at_);
        if (length == 0)
            return false;
        if (into != nullptr)
            *into += page_.substr(at_, length);
        at_ += length;
        return true;
    }

    bool attributes(std::string& class_name, std::string& style)
    {
        for (;;) {
            if (take(">"))
                return true;
            if (!take(" "))
                return false;
            std::string_view attribute = name();
            if (attribute.empty())
                return false;
            if (!take("=\""))
                continue;
            std::string* value = attribute == "class" ? &class_name : attribute == "style" ? &style : nullptr;
            std::string ignored;
            while (at_ < page_.size() && page_[at_] != '"')
                if (!character(value != nullptr ? value : &ignored))
                    return false;
            if (!take("\""))
                return false;
        }
    }

    // Style and script hold text up to their end tag, where no markup counts.
    bool raw_text(std::string_view element)
    {
        std::string end = "</" + std::string(element) + ">";
        std::size_t found = page_.find(end, at_);
        if (found == std::string_view::npos)
            return false;
        at_ = found + end.size();
        return true;
    }

    bool content()
    {
        std::vector<std::string_view> open;
        std::string* capture = nullptr;
        while (at_ < page_.size()) {
            if (take("</")) {
                std::string_view element = name();
                if (!take(">") || open.empty() || open.back() != element)
                    return false;
                open.pop_back();
                capture = nullptr;
            } else if (take("<")) {
                std::string_view element = name();
                std::string class_name, style;
                if (element.empty() || !attributes(class_name, style))
                    return false;
                capture = nullptr;
                // The header's cells of those classes name the columns.
                if (element == "td" && (class_name == "count" || class_name == "percent")) {
                    numbers_.push_back({class_name, {}});
                    capture = &numbers_.back().text;
                } else if (class_name.starts_with("bar ")) {
                    numbers_.push_back({"bar", style});
                }
                if (element == "style" || element == "script") {
                    if (!raw_text(element))
                        return false;
                } else if (!is_void(element)) {
                    open.push_back(element);
                }
            } else if (!character(capture)) {
                return false;
            }
        }
        return open.empty();
    }

    std::string_view page_;
    std::vector<HtmlNumber>& numbers_;
    std::size_t at_ = 0;
};
