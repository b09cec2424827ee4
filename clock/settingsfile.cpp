#include "clock/settingsfile.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// The program writes only texts, numbers and truth values, yet the toolkit
// turns any value spelled @Variant(...) or @DateTime(...) into an object read
// from a binary stream. A hand-made value like that can ask for gigabytes or
// abort the program, and the toolkit decodes a whole section as soon as one
// key in it is read, and every section before it rewrites the file. So such
// lines are found the way the toolkit reads them: the same line breaks, quotes,
// escapes and lists.
namespace settingsfile {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// One logical line: its bytes, and where its key ends ('=' outside quotes), or -1.
struct Line
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

// Reads the line from pos on, as the toolkit does: a backslash joins the next
// line, a quote runs over line breaks, and a line that starts with ';' is a
// comment that ends where the line does.
bool readLine(const QByteArray& data, int& pos, Line& line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < size && isSpace(data.at(line.start)))
        ++line.start;
    int i = line.start;
    while (i < size) {
        const char c = data.at(i++);
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (isLineBreak(c)) {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == line.start + 1) {
                while (i < data.size() && !isLineBreak(data.at(i)))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.length = i - line.start;
    return line.length > 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void chopTrailingBlanks(QString& text, int limit)
{
    int n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

char namedEscape(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return c;
    default: return 0;
    }
}

// The texts a value stands for: one, or the items of an unquoted comma list.
// Bytes above 127 are taken one by one; only where the ASCII characters fall
// matters here, and neither Latin-1 nor UTF-8 makes ASCII out of them.
QStringList valueTexts(const QByteArray& data, int from, int to)
{
    QStringList items;
    bool inQuotes = false;
    bool quoted = false;
    QString current;
    int chopLimit = 0;
    // An escape cut off by the end of the value leaves its trailing blanks.
    bool cutOff = false;
    int i = from;
    const auto skipBlanks = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    // A numeric escape takes every digit that follows; the character is the low 16 bits.
    const auto numericEscape = [&](int base) {
        quint32 value = 0;
        while (i < to) {
            const int digit = base == 16 ? hexDigit(data.at(i)) : (data.at(i) >= '0' && data.at(i) <= '7' ? data.at(i) - '0' : -1);
            if (digit < 0)
                break;
            value = value * quint32(base) + quint32(digit);
            ++i;
        }
        current += QChar(ushort(value & 0xffff));
        chopLimit = current.size();
        cutOff = i >= to;
    };
    skipBlanks();
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            if (++i >= to) {
                cutOff = true;
                break;
            }
            const char escaped = data.at(i++);
            if (const char named = namedEscape(escaped)) {
                current += QLatin1Char(named);
                chopLimit = current.size();
            } else if (escaped == 'x') {
                if (i >= to) {
                    cutOff = true;
                    break;
                }
                if (hexDigit(data.at(i)) >= 0)
                    numericEscape(16);
                else
                    chopLimit = current.size();
            } else if (escaped >= '0' && escaped <= '7') {
                --i;
                numericEscape(8);
            } else {
                if (isLineBreak(escaped) && i < to && isLineBreak(data.at(i)) && data.at(i) != escaped)
                    ++i;
                chopLimit = current.size();
            }
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingBlanks(current, chopLimit);
            items.append(current);
            current.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            current += QString::fromLatin1(data.constData() + i, j - i);
            i = j;
        }
    }
    if (!cutOff && !quoted)
        chopTrailingBlanks(current, chopLimit);
    items.append(current);
    return items;
}

bool isStoredObject(const QString& text)
{
    return (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime(")))
        && text.endsWith(QLatin1Char(')'));
}

} // namespace

QByteArray withoutStoredObjects(const QByteArray& text, int* dropped)
{
    QByteArray result;
    int count = 0;
    int copied = 0;
    // A UTF-8 byte order mark only changes how bytes above 127 are read.
    int pos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    Line line;
    while (readLine(text, pos, line)) {
        if (line.equals < 0 || text.at(line.start) == '[')
            continue;
        const QStringList values = valueTexts(text, line.equals + 1, line.start + line.length);
        if (std::none_of(values.cbegin(), values.cend(), isStoredObject))
            continue;
        result += text.mid(copied, line.start - copied);
        copied = line.start + line.length;
        ++count;
    }
    if (dropped)
        *dropped = count;
    if (count == 0)
        return text;
    result += text.mid(copied);
    return result;
}

} // namespace settingsfile
