#include "pgp/mail_headers.h"

#include <array>

namespace tolma {

namespace {

constexpr std::array<std::string_view, 5> kMailFields = {"from", "to", "cc", "bcc", "subject"};

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// One line of the text: its content without the line end, and where the
// next line starts; `ended` is false for a last line without a line end.
struct Line {
    std::string_view content;
    std::size_t next = 0;
    bool ended = false;
};

Line LineAt(std::string_view text, std::size_t start) {
    std::size_t lf = text.find('\n', start);
    Line line;
    line.ended = lf != std::string_view::npos;
    std::size_t end = line.ended ? lf : text.size();
    line.next = line.ended ? lf + 1 : text.size();
    if (line.ended && end > start && text[end - 1] == '\r') --end;
    line.content = text.substr(start, end - start);
    return line;
}

bool IsContinuation(std::string_view line) {
    return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// The field's name when `line` is a field line ("Name: value", the name
// printable ASCII without blanks or ":"); empty otherwise.
std::string_view FieldName(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return {};
    for (std::size_t i = 0; i < colon; ++i)
        if (line[i] < 33 || line[i] > 126) return {};
    return line.substr(0, colon);
}

bool IsMailField(std::string_view name) {
    for (std::string_view field : kMailFields)
        if (SameName(name, field)) return true;
    return false;
}

// The values of every `field` line, continuations joined.
std::string UnfoldedValues(std::string_view block, std::string_view field) {
    std::string values;
    bool inField = false;
    for (std::size_t at = 0; at < block.size();) {
        Line line = LineAt(block, at);
        at = line.next;
        if (IsContinuation(line.content)) {
            if (inField) values.append(line.content);
            continue;
        }
        std::string_view name = FieldName(line.content);
        inField = !name.empty() && SameName(name, field);
        if (inField) {
            values += ',';
            values.append(line.content.substr(name.size() + 1));
        }
    }
    return values;
}

// One address of a list: the bracketed part, or the address with comments
// and quoted display names left out. An address holds no blank, control
// character or separator: a stray CR, a blank left by folding, or the rest
// of a list after an unclosed "<" is no part of it.
std::string AddressPart(std::string_view item) {
    std::size_t open = item.find('<');
    if (open != std::string_view::npos) {
        std::size_t close = item.find('>', open);
        item = item.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
    }
    std::string bare;
    int depth = 0;
    for (char c : item) {
        if (c == '(') ++depth;
        if (depth == 0 && static_cast<unsigned char>(c) > ' ' && c != 127 && c != ',' && c != ';')
            bare += c;
        if (c == ')' && depth > 0) --depth;
    }
    return bare;
}

// Splits a list at the commas and semicolons outside quotes, comments and
// angle brackets; a group's name before its ":" goes.
std::vector<std::string> SplitAddressList(std::string_view list) {
    std::vector<std::string> addresses;
    std::string item;
    bool quoted = false;
    int depth = 0, angle = 0;
    auto finish = [&] {
        std::string address = AddressPart(item);
        if (!address.empty()) addresses.push_back(address);
        item.clear();
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        if (quoted) {
            if (c == '\\' && i + 1 < list.size())
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (c == '<' && depth == 0)
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        if (depth == 0 && angle == 0 && (c == ',' || c == ';')) {
            finish();
            continue;
        }
        if (depth == 0 && angle == 0 && c == ':') {
            item.clear();  // a group's display name
            continue;
        }
        if (c != '"') item += c;
    }
    finish();
    return addresses;
}

}  // namespace

std::size_t MailHeaderLength(std::string_view message) {
    message = message.substr(0, kHeaderSearchBytes);
    bool anyField = false, mailField = false;
    for (std::size_t at = 0; at < message.size();) {
        Line line = LineAt(message, at);
        if (!line.ended) return 0;
        if (line.content.empty()) return anyField && mailField ? line.next : 0;
        if (IsContinuation(line.content)) {
            if (!anyField) return 0;
        } else {
            std::string_view name = FieldName(line.content);
            if (name.empty()) return 0;
            anyField = true;
            mailField = mailField || IsMailField(name);
        }
        at = line.next;
    }
    return 0;
}

std::vector<std::string> HeaderAddresses(std::string_view block, std::string_view field) {
    return SplitAddressList(UnfoldedValues(block, field));
}

}  // namespace tolma
