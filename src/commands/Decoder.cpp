#include "commands/Decoder.h"

#include "commands/AdvancedStrings.h"
#include "commands/CommandStrings.h"
#include "commands/ItemReading.h"
#include "commands/Sequences.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

using i64 = std::int64_t;

constexpr char Esc = '\x1B';
constexpr char CloseLetter = CommandClose[2];

// The bytes of one of the program's own constants. Items of these bytes share them without the
// count that shared data keeps, which each copy would otherwise pay for.
QByteArray constantBytes(const char *text)
{
    return QByteArray::fromRawData(text, qsizetype(qstrlen(text)));
}

const QByteArray Header(CommandHeader);
const QByteArray Close = constantBytes(CommandClose);
const QByteArray Restart = constantBytes(RestartCommand);
const char ItemMark = ItemStart[1]; // "#" after the escape byte

// A print sequence the program sends as fixed bytes after the header, with holes for the test
// label's text: pieces[0], text, pieces[1], text, ... pieces[n].
struct Template {
    SequenceKind kind;
    std::vector<QByteArray> pieces;
};

QByteArray afterHeader(const QList<QByteArray> &writes)
{
    QByteArray bytes;
    for (const QByteArray &write : writes)
        bytes += write;
    return bytes.mid(Header.size());
}

// The test label with its text holes where two texts make the writes differ.
Template testLabelTemplate()
{
    const QList<QByteArray> plain = testLabelWrites(QByteArray());
    const QList<QByteArray> marked = testLabelWrites(QByteArray("\x01"));
    Template label{SequenceKind::TestLabel, {QByteArray()}};
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QByteArray &write = plain.at(i);
        qsizetype hole = 0;
        while (hole < write.size() && write.at(hole) == marked.at(i).at(hole))
            ++hole;
        if (hole == write.size()) {
            label.pieces.back() += write;
        } else {
            label.pieces.back() += write.left(hole);
            label.pieces.push_back(write.mid(hole));
        }
    }
    label.pieces.front().remove(0, Header.size());
    return label;
}

const std::vector<Template> &templates()
{
    static const std::vector<Template> all = {
        {SequenceKind::Calibration, {QByteArray(CalibrationCommand).mid(Header.size())}},
        {SequenceKind::InformationPage, {afterHeader(informationPageWrites())}},
        testLabelTemplate(),
    };
    return all;
}

// For the few bytes of a header or a command, comparing in place costs less than a library call.
bool startsWith(QByteArrayView bytes, QByteArrayView start)
{
    if (bytes.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (bytes[i] != start[i])
            return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A byte that can name an item: printable ASCII but the digits, the sign and the header's "%".
bool isLetter(char c)
{
    return c > ' ' && c < '\x7F' && !isDigit(c) && c != '-' && c != '%';
}

// A code point of a UTF-8 sequence, or -1 when it is none.
int codePoint(const char *bytes, int length)
{
    const QString text = QString::fromUtf8(bytes, length);
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return -1;
    return int(text.toUcs4().value(0, -1));
}

// The escape byte, the item mark and the letter: an item without a value.
constexpr qsizetype BareItemBytes = 3;

// The length of the item at the start of these bytes when all of it is there and plain: the escape
// byte, the item mark, an optional sign, ASCII digits and a letter, at most MaxItemBytes. 0 for
// anything else, which the reader takes byte by byte.
qsizetype plainItemLength(QByteArrayView bytes)
{
    const qsizetype end = std::min(bytes.size(), qsizetype(MaxItemBytes));
    if (end < BareItemBytes || bytes[0] != Esc || bytes[1] != ItemMark || bytes[2] == '!')
        return 0;
    qsizetype at = bytes[2] == '-' ? 3 : 2;
    while (at < end && isDigit(bytes[at]))
        ++at;
    return at < end && isLetter(bytes[at]) ? at + 1 : 0;
}

int utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Whether the items are those of the framing restore, and no others.
bool framingRestore(const std::vector<DecodedItem> &items)
{
    QByteArrayView rest(FramingRestore);
    for (const DecodedItem &decoded : items) {
        if (!rest.startsWith(decoded.bytes))
            return false;
        rest = rest.sliced(decoded.bytes.size());
    }
    return rest.isEmpty();
}

// An item's reading by its bytes. Captures repeat the same items over and over, and a reading
// shared by its items (QList and QString share their data) costs neither the work nor the memory
// again.
struct CachedItem {
    QByteArray bytes;
    std::optional<i64> number;
    ItemReading reading;
};

// Readings by their bytes in a table of a fixed size, so the memory of a reader stays bounded:
// a new reading takes the place of an older one of the same slot.
class ItemCache {
public:
    static constexpr std::size_t Slots = 4096;

    // The reading of these bytes, or null.
    const CachedItem *find(QByteArrayView bytes) const
    {
        if (!m_slots)
            return nullptr;
        const Key key = keyOf(bytes);
        const Entry *entry = (*m_slots)[slot(key)].get();
        return entry && entry->key == key && sameMiddle(entry->item.bytes, bytes) ? &entry->item : nullptr;
    }
    const CachedItem &put(CachedItem item)
    {
        // Made at the first item: a reader of a connection that sends none costs nothing.
        if (!m_slots)
            m_slots = std::make_unique<std::array<std::unique_ptr<Entry>, Slots>>();
        const Key key = keyOf(item.bytes);
        auto &place = (*m_slots)[slot(key)];
        place = std::make_unique<Entry>(Entry{key, std::move(item)});
        return place->item;
    }

private:
    // Items are a few bytes long. Their length and their first and last eight bytes (four, in an
    // item shorter than eight; all of one shorter than four) tell most apart with a few loads, and
    // all of those up to sixteen bytes long: the bytes in between are compared only in longer ones.
    struct Key {
        qsizetype length = 0;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        bool operator==(const Key &) const = default;
    };
    struct Entry {
        Key key;
        CachedItem item;
    };

    static Key keyOf(QByteArrayView bytes)
    {
        const char *data = bytes.data();
        const qsizetype n = bytes.size();
        if (n >= 8)
            return {n, load<std::uint64_t>(data), load<std::uint64_t>(data + n - 8)};
        if (n >= 4)
            return {n, load<std::uint32_t>(data), load<std::uint32_t>(data + n - 4)};
        Key key{n, 0, 0};
        for (const char c : bytes)
            key.first = key.first << 8 | std::uint8_t(c);
        return key;
    }
    static bool sameMiddle(QByteArrayView a, QByteArrayView b)
    {
        return a.size() <= 16 || std::memcmp(a.data() + 8, b.data() + 8, std::size_t(a.size() - 16)) == 0;
    }
    static std::size_t slot(const Key &key)
    {
        constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15u;
        return std::size_t((((key.first * Mix) ^ key.last ^ std::uint64_t(key.length)) * Mix) >> 32) % Slots;
    }
    template <typename Word> static std::uint64_t load(const char *bytes)
    {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    std::unique_ptr<std::array<std::unique_ptr<Entry>, Slots>> m_slots;
};

} // namespace

struct SequenceReader::State {
    enum class Lex { Ground, Header, Escape, Hash, Bang, Value, ValueChar, Stray, Nul, Template };
    enum class Context { Outside, StringStart, InString, Template };

    std::shared_ptr<const PrinterTypeFacts> type;
    ItemCache cache;
    i64 offset = 0;
    std::vector<DecodedSequence> out;

    // The sequence being read. Its items gather in a list that keeps its room from one sequence to
    // the next, and each sequence takes a copy of just its own size.
    bool open = false;
    DecodedSequence seq;
    std::vector<DecodedItem> items;
    Context context = Context::Outside;
    const Template *tmpl = nullptr;
    std::size_t piece = 0;
    qsizetype piecePos = 0;
    bool inHole = false;
    QByteArray text;
    i64 textOffset = 0;
    // The last text read into a line. A label's lines mostly carry one text, and the next line of
    // the same shares this one's reading.
    QByteArray lastText;
    QList<DecodedValue> lastTextValues;
    // The last print head named. Head strings repeat, and each naming would copy the type item's
    // values again.
    struct NamedHead {
        QList<DecodedValue> codes; // the type item's values as read
        i64 width = 0;
        QList<DecodedValue> named;
    };
    std::optional<NamedHead> lastHead;

    // The token being read.
    Lex lex = Lex::Ground;
    i64 tokStart = 0;
    char tok[MaxItemBytes];
    int tokLen = 0;
    i64 tokLength = 0;
    int headerMatched = 0;
    bool nonAscii = false;
    char chr[4];
    int chrLen = 0;
    int chrNeed = 0;
    ProblemKind strayKind = ProblemKind::UnknownCode;
    // A run of stray bytes waits while a "%" shows whether a header begins.
    bool straySuspended = false;
    i64 strayStart = 0;
    QByteArray strayBytes;
    i64 strayLength = 0;
    ProblemKind suspendedKind = ProblemKind::UnknownCode;

    void take(char c, i64 at);
    // The length of what is read at once at the start of these bytes, or 0 to take one byte.
    qsizetype run(QByteArrayView bytes)
    {
        switch (lex) {
        case Lex::Ground:
            return wholeToken(bytes);
        case Lex::Template:
            return templateRun(bytes);
        default:
            return 0;
        }
    }
    qsizetype wholeToken(QByteArrayView bytes);
    qsizetype templateRun(QByteArrayView bytes);

    // Tokens.
    void startToken(Lex next, char c, i64 at)
    {
        lex = next;
        tokStart = at;
        tokLen = 0;
        tokLength = 0;
        nonAscii = false;
        chrLen = 0;
        append(c);
    }
    void append(char c)
    {
        if (tokLen < MaxItemBytes)
            tok[tokLen++] = c;
        ++tokLength;
    }
    QByteArray tokenBytes() const { return QByteArray(tok, tokLen); }
    void ground(char c, i64 at);
    void valueByte(char c, i64 at);
    void itemEnd();
    void wholeItem(QByteArrayView bytes, i64 at);
    const CachedItem &cachedItem(QByteArrayView bytes);
    void tokenProblem(ProblemKind kind)
    {
        problem(kind, tokStart, tokenBytes(), tokLength);
        lex = Lex::Ground;
    }
    void flushStray()
    {
        problem(strayKind, tokStart, tokenBytes(), tokLength);
        lex = Lex::Ground;
    }
    void headerByte(char c, i64 at);
    void charByte(char c, i64 at);
    // A byte above ASCII in a value: the start of a digit of another script, or of a letter the
    // language does not have.
    void highByte(char c)
    {
        chrLen = 0;
        chrNeed = utf8Length(static_cast<unsigned char>(c));
        chr[chrLen++] = c;
        append(c);
        lex = Lex::ValueChar;
        if (chrNeed == 1)
            tokenProblem(ProblemKind::UnknownCode);
    }

    // Sequences.
    void ensureOpen(i64 at);
    void touch(i64 end)
    {
        if (end - seq.offset > seq.length)
            seq.length = end - seq.offset;
    }
    // Room for one more item or problem: a sequence open, and not yet at its bound.
    void roomFor(i64 at)
    {
        if (!open || items.size() + seq.problems.size() >= std::size_t(MaxSequenceEntries))
            makeRoom(at);
    }
    void makeRoom(i64 at);
    void problem(ProblemKind kind, i64 at, const QByteArray &bytes, i64 length);
    void item(DecodedItem item);
    void endOpen(i64 cutAt = -1);
    void classifyString();
    void nameHeadOf(DecodedItem &typeItem, i64 width);
    void classifyLoose();
    void openString(i64 at);
    void restart(i64 at);
    void templateByte(char c, i64 at);
    void textItem();
    void finish();
};

void SequenceReader::State::ensureOpen(i64 at)
{
    if (open)
        return;
    open = true;
    seq = DecodedSequence();
    seq.kind = SequenceKind::Unknown;
    seq.offset = at;
    context = Context::Outside;
}

// A sequence longer than any the program writes ends: a parameter string as cut off, loose bytes
// simply, so the next entry begins another.
void SequenceReader::State::makeRoom(i64 at)
{
    if (open) {
        if (context != Context::Outside)
            seq.problems.push_back({at, ProblemKind::Overlong, {}, 0});
        endOpen();
    }
    ensureOpen(at);
}

void SequenceReader::State::problem(ProblemKind kind, i64 at, const QByteArray &bytes, i64 length)
{
    roomFor(at);
    seq.problems.push_back({at, kind, bytes.left(MaxShownBytes), length});
    touch(at + length);
}

void SequenceReader::State::item(DecodedItem decoded)
{
    roomFor(decoded.offset);
    touch(decoded.offset + decoded.bytes.size());
    if (context == Context::StringStart)
        context = Context::InString;
    items.push_back(std::move(decoded));
}

void SequenceReader::State::classifyString()
{
    bool strings[4] = {};
    const DecodedItem *width = nullptr;
    DecodedItem *headType = nullptr;
    const auto &stringOf = itemStrings();
    for (DecodedItem &decoded : seq.items) {
        strings[int(decoded.letter > 0 ? stringOf[std::size_t(decoded.letter)] : PrinterString::None)] = true;
        if (decoded.letter == HeadWidthLetter && decoded.number)
            width = &decoded;
        if (decoded.letter == HeadTypeLetter && decoded.number)
            headType = &decoded;
    }
    const int count = strings[1] + strings[2] + strings[3];
    if (count == 0)
        seq.kind = SequenceKind::EmptyString;
    else if (count > 1)
        seq.kind = SequenceKind::MixedString;
    else if (strings[int(PrinterString::Main)])
        seq.kind = SequenceKind::MainString;
    else if (strings[int(PrinterString::General)])
        seq.kind = SequenceKind::GeneralString;
    else
        seq.kind = SequenceKind::HeadString;
    if (type && width && headType)
        nameHeadOf(*headType, *width->number);
}

void SequenceReader::State::nameHeadOf(DecodedItem &typeItem, i64 width)
{
    // The type item's values as read are shared with every item of its bytes, so sharing means the
    // same head type code.
    if (lastHead && lastHead->codes.isSharedWith(typeItem.values) && lastHead->width == width) {
        typeItem.values = lastHead->named;
        return;
    }
    NamedHead head{typeItem.values, width, {}};
    nameHead(typeItem, width, *typeItem.number, *type);
    head.named = typeItem.values;
    lastHead = std::move(head);
}

void SequenceReader::State::classifyLoose()
{
    if (seq.items.empty()) {
        seq.kind = SequenceKind::Unknown;
        return;
    }
    if (seq.problems.empty() && framingRestore(seq.items)) {
        seq.kind = SequenceKind::FramingRestore;
        seq.complete = true;
        return;
    }
    seq.kind = SequenceKind::LooseItems;
    seq.complete = true;
    const DecodedItem &first = seq.items.front();
    seq.problems.insert(seq.problems.begin(),
                        {first.offset, ProblemKind::MissingHeader, first.bytes, i64(first.bytes.size())});
}

// Ends the open sequence; cutAt names where a sequence that did not reach its end stopped.
void SequenceReader::State::endOpen(i64 cutAt)
{
    if (!open)
        return;
    if (context == Context::Template && inHole && !text.isEmpty())
        textItem();
    seq.items.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.clear();
    switch (context) {
    case Context::Outside:
        classifyLoose();
        break;
    case Context::StringStart:
    case Context::InString:
        classifyString();
        break;
    case Context::Template:
        seq.kind = tmpl->kind;
        break;
    }
    if (cutAt >= 0 && !seq.complete && context != Context::Outside)
        seq.problems.push_back({cutAt, ProblemKind::CutOff, {}, 0});
    out.push_back(std::move(seq));
    seq = DecodedSequence();
    open = false;
    context = Context::Outside;
    tmpl = nullptr;
    inHole = false;
}

void SequenceReader::State::openString(i64 at)
{
    endOpen(at);
    open = true;
    seq = DecodedSequence();
    seq.kind = SequenceKind::EmptyString;
    seq.offset = at;
    seq.length = Header.size();
    context = Context::StringStart;
}

void SequenceReader::State::restart(i64 at)
{
    endOpen(at);
    DecodedSequence &restart = out.emplace_back();
    restart.kind = SequenceKind::Restart;
    restart.offset = at;
    restart.length = Restart.size();
    restart.complete = true;
    restart.items.push_back({at, Restart, Restart.back(), std::nullopt, {}});
}

void SequenceReader::State::textItem()
{
    if (lastTextValues.isEmpty() || text != lastText) {
        // A copy, so that the text keeps its room.
        lastText = text.isEmpty() ? QByteArray() : QByteArray(text.constData(), text.size());
        DecodedValue value;
        value.name = "Test Print Text";
        value.text = QString::fromUtf8(text);
        lastTextValues = {value};
    }
    DecodedItem line;
    line.offset = textOffset;
    line.bytes = lastText;
    line.values = lastTextValues;
    items.push_back(std::move(line));
    inHole = false;
}

void SequenceReader::State::templateByte(char c, i64 at)
{
    if (inHole) {
        const char end = tmpl->pieces[piece].at(0);
        if (c != end) {
            if (c != '\0' && text.size() < MaxTextBytes) {
                text += c;
                touch(at + 1);
                // A header begins a new sequence wherever it stands: the label was cut off before it.
                if (text.endsWith(Header)) {
                    const i64 header = at + 1 - Header.size();
                    text.chop(Header.size());
                    seq.length = header - seq.offset;
                    openString(header);
                    lex = Lex::Ground;
                    touch(at + 1);
                }
                return;
            }
            if (c != '\0')
                seq.problems.push_back(
                    {textOffset, ProblemKind::Overlong, text.left(MaxShownBytes), text.size()});
            endOpen(at);
            lex = Lex::Ground;
            take(c, at);
            return;
        }
        textItem();
    }
    const QByteArray &bytes = tmpl->pieces[piece];
    if (c != bytes.at(piecePos)) {
        endOpen(at);
        lex = Lex::Ground;
        take(c, at);
        return;
    }
    touch(at + 1);
    if (++piecePos < bytes.size())
        return;
    if (++piece < tmpl->pieces.size()) {
        piecePos = 0;
        inHole = true;
        text.truncate(0); // keeps its room for the next text
        textOffset = at + 1;
        return;
    }
    seq.complete = true;
    endOpen();
    lex = Lex::Ground;
}

// A print sequence's fixed bytes and the text in its holes come in runs, each taken at once, as
// byte by byte. Each piece's last byte and the byte that ends a text go byte by byte: what follows
// them depends on where they stand.
qsizetype SequenceReader::State::templateRun(QByteArrayView bytes)
{
    qsizetype n = 0;
    if (inHole) {
        // A header in the text ends the sequence where it begins. The run stops at a "%", and
        // bytes go one by one while one of the last in the text could begin a header.
        const QByteArrayView tail = QByteArrayView(text).last(std::min(text.size(), Header.size() - 1));
        if (tail.contains('%'))
            return 0;
        const char end = tmpl->pieces[piece].at(0);
        const qsizetype room = MaxTextBytes - text.size();
        while (n < bytes.size() && n < room && bytes[n] != end && bytes[n] != '\0' && bytes[n] != '%')
            ++n;
        text += bytes.first(n);
    } else {
        const QByteArray &fixed = tmpl->pieces[piece];
        while (n < bytes.size() && piecePos + n < fixed.size() - 1 && bytes[n] == fixed.at(piecePos + n))
            ++n;
        piecePos += n;
    }
    touch(offset + n);
    return n;
}

void SequenceReader::State::ground(char c, i64 at)
{
    switch (c) {
    case Esc:
        startToken(Lex::Escape, c, at);
        break;
    case '%':
        startToken(Lex::Header, c, at);
        headerMatched = 1;
        break;
    case '\0':
        startToken(Lex::Nul, c, at);
        break;
    default:
        startToken(Lex::Stray, c, at);
        strayKind = ProblemKind::UnknownCode;
        break;
    }
}

void SequenceReader::State::headerByte(char c, i64 at)
{
    if (c == Header.at(headerMatched)) {
        append(c);
        if (++headerMatched < Header.size())
            return;
        if (straySuspended) {
            straySuspended = false;
            problem(suspendedKind, strayStart, strayBytes, strayLength);
        }
        openString(tokStart);
        lex = Lex::Ground;
        return;
    }
    // No header: its first "%" is a stray byte, and what followed it is read again.
    const i64 start = tokStart;
    const int matched = headerMatched;
    if (straySuspended) {
        straySuspended = false;
        lex = Lex::Stray;
        tokStart = strayStart;
        tokLen = int(strayBytes.size());
        std::memcpy(tok, strayBytes.constData(), std::size_t(tokLen));
        tokLength = strayLength;
        strayKind = suspendedKind;
        append('%');
    } else {
        startToken(Lex::Stray, '%', start);
        strayKind = ProblemKind::UnknownCode;
    }
    for (int i = 1; i < matched; ++i)
        take(Header.at(i), start + i);
    take(c, at);
}

void SequenceReader::State::itemEnd()
{
    lex = Lex::Ground;
    if (tokLength > MaxItemBytes) {
        problem(ProblemKind::Overlong, tokStart, tokenBytes(), tokLength);
        return;
    }
    if (nonAscii) {
        problem(ProblemKind::NonAsciiDigit, tokStart, tokenBytes(), tokLength);
        return;
    }
    wholeItem(QByteArrayView(tok, tokLen), tokStart);
}

// An item of ASCII bytes from its escape byte to its letter, at most MaxItemBytes long.
void SequenceReader::State::wholeItem(QByteArrayView bytes, i64 at)
{
    const char letter = bytes.back();
    if (letter == CloseLetter && (context == Context::StringStart || context == Context::InString)) {
        // A value where the closing item has none is named, and the string still ends there.
        if (bytes.size() > BareItemBytes)
            problem(ProblemKind::MalformedEscape, at, bytes.toByteArray(), bytes.size());
        item({at, Close == bytes ? Close : bytes.toByteArray(), letter, std::nullopt, {}});
        seq.complete = true;
        endOpen();
        return;
    }
    const CachedItem *found = cache.find(bytes);
    const CachedItem &entry = found ? *found : cachedItem(bytes);
    if (entry.reading.problem) {
        problem(*entry.reading.problem, at, entry.bytes, bytes.size());
        return;
    }
    item({at, entry.bytes, letter, entry.number, entry.reading.values});
}

// Reads the item and keeps the reading for the next item of the same bytes.
const CachedItem &SequenceReader::State::cachedItem(QByteArrayView bytes)
{
    CachedItem entry;
    entry.bytes = bytes.toByteArray();
    const char letter = bytes.back();
    // What stands between the item mark and the letter: an optional sign and the digits.
    const QByteArrayView written = bytes.sliced(2, bytes.size() - BareItemBytes);
    const bool negative = written.startsWith('-');
    const QByteArrayView digits = negative ? written.sliced(1) : written;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (const char c : digits) {
        const unsigned d = unsigned(c - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
    }
    ItemNumber number;
    number.present = !digits.isEmpty();
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<i64>::max()) + (negative ? 1 : 0);
    number.fits = !overflow && magnitude <= limit;
    number.value = negative ? i64(0 - magnitude) : i64(magnitude);
    number.written = written;
    if (number.present && number.fits)
        entry.number = number.value;
    if (letter == CloseLetter) {
        // The closing item outside a string: a loose item, named when that sequence ends.
        if (!written.isEmpty())
            entry.reading.problem = ProblemKind::MalformedEscape;
    } else if (negative && !number.present) {
        entry.reading.problem = ProblemKind::MalformedEscape;
    } else {
        entry.reading = readItem(letter, number, type.get());
    }
    return cache.put(std::move(entry));
}

void SequenceReader::State::charByte(char c, i64 at)
{
    const unsigned char u = static_cast<unsigned char>(c);
    const bool continuation = u >= 0x80 && u <= 0xBF;
    if (chrLen < chrNeed && continuation) {
        chr[chrLen++] = c;
        append(c);
        if (chrLen < chrNeed)
            return;
        const int point = codePoint(chr, chrLen);
        if (point >= 0 && (QChar::isDigit(char32_t(point)) || QChar::digitValue(char32_t(point)) >= 0)) {
            nonAscii = true;
            lex = Lex::Value;
            return;
        }
        // Another character where the letter belongs: a code the language does not have.
        lex = Lex::Ground;
        problem(ProblemKind::UnknownCode, tokStart, tokenBytes(), tokLength);
        return;
    }
    // Not UTF-8: the bytes so far stand where the letter belongs, and this one is read again.
    lex = Lex::Ground;
    problem(ProblemKind::UnknownCode, tokStart, tokenBytes(), tokLength);
    take(c, at);
}

// A byte of an item's value, or the letter that ends it.
void SequenceReader::State::valueByte(char c, i64 at)
{
    if (isDigit(c)) {
        append(c);
    } else if (static_cast<unsigned char>(c) >= 0x80) {
        highByte(c);
    } else if (isLetter(c)) {
        append(c);
        itemEnd();
    } else {
        // An item without its letter.
        tokenProblem(ProblemKind::MalformedEscape);
        take(c, at);
    }
}

// Headers, items and restarts are most of what a capture holds. One that lies whole at the start of
// these bytes is read at once, as byte by byte; gives its length, or 0 for anything else.
qsizetype SequenceReader::State::wholeToken(QByteArrayView bytes)
{
    switch (bytes.front()) {
    case '%':
        if (!startsWith(bytes, Header))
            return 0;
        openString(offset);
        return Header.size();
    case Esc:
        if (const qsizetype length = plainItemLength(bytes)) {
            wholeItem(bytes.first(length), offset);
            return length;
        }
        if (!startsWith(bytes, Restart))
            return 0;
        restart(offset);
        return Restart.size();
    default:
        return 0;
    }
}

void SequenceReader::State::take(char c, i64 at)
{
    switch (lex) {
    case Lex::Template:
        templateByte(c, at);
        return;
    case Lex::Ground:
        ground(c, at);
        return;
    case Lex::Header:
        headerByte(c, at);
        return;
    case Lex::Nul:
        if (c == '\0') {
            append(c);
            return;
        }
        tokenProblem(ProblemKind::NulByte);
        take(c, at);
        return;
    case Lex::Stray:
        if (c == Esc || c == '\0') {
            flushStray();
            take(c, at);
        } else if (c == '%') {
            straySuspended = true;
            strayStart = tokStart;
            strayBytes = tokenBytes();
            strayLength = tokLength;
            suspendedKind = strayKind;
            startToken(Lex::Header, c, at);
            headerMatched = 1;
        } else {
            append(c);
        }
        return;
    case Lex::Escape:
        if (c == ItemMark) {
            append(c);
            lex = Lex::Hash;
            return;
        }
        if (context == Context::StringStart)
            for (const Template &candidate : templates())
                if (candidate.pieces.front().at(1) == c) {
                    // The print sequence takes the escape byte and this one, and what follows.
                    lex = Lex::Template;
                    context = Context::Template;
                    tmpl = &candidate;
                    piece = 0;
                    piecePos = 1;
                    inHole = false;
                    templateByte(c, at);
                    return;
                }
        // An escape that begins no item: named with what follows it up to the next code.
        if (c == Esc || c == '\0' || c == '%') {
            tokenProblem(ProblemKind::MalformedEscape);
            take(c, at);
            return;
        }
        append(c);
        lex = Lex::Stray;
        strayKind = ProblemKind::MalformedEscape;
        return;
    case Lex::Hash:
        if (c == '!') {
            append(c);
            lex = Lex::Bang;
            return;
        }
        lex = Lex::Value;
        if (c == '-') {
            append(c);
            return;
        }
        valueByte(c, at);
        return;
    case Lex::Bang:
        if (c == '!') {
            lex = Lex::Ground;
            restart(tokStart);
            return;
        }
        // "!" alone is no item's letter.
        itemEnd();
        take(c, at);
        return;
    case Lex::Value:
        valueByte(c, at);
        return;
    case Lex::ValueChar:
        charByte(c, at);
        return;
    }
}

void SequenceReader::State::finish()
{
    const i64 end = offset;
    switch (lex) {
    case Lex::Ground:
    case Lex::Template:
        break;
    case Lex::Stray:
        flushStray();
        break;
    case Lex::Nul:
        tokenProblem(ProblemKind::NulByte);
        break;
    case Lex::Header:
        if (straySuspended) {
            straySuspended = false;
            problem(suspendedKind, strayStart, strayBytes, strayLength);
        }
        [[fallthrough]];
    case Lex::Escape:
    case Lex::Hash:
    case Lex::Bang:
    case Lex::Value:
    case Lex::ValueChar:
        tokenProblem(ProblemKind::CutOff);
        break;
    }
    lex = Lex::Ground;
    endOpen(end);
}

SequenceReader::SequenceReader(std::shared_ptr<const PrinterTypeFacts> type) : m(std::make_unique<State>())
{
    m->type = std::move(type);
}

SequenceReader::~SequenceReader() = default;
SequenceReader::SequenceReader(SequenceReader &&) noexcept = default;
SequenceReader &SequenceReader::operator=(SequenceReader &&) noexcept = default;

std::vector<DecodedSequence> SequenceReader::read(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = m->run(bytes.sliced(i));
        if (length > 0) {
            m->offset += length;
            i += length;
        } else {
            m->take(bytes[i++], m->offset++);
        }
    }
    std::vector<DecodedSequence> done = std::exchange(m->out, {});
    // The next piece most likely ends about as many sequences: room for them saves growing.
    m->out.reserve(done.size());
    return done;
}

std::vector<DecodedSequence> SequenceReader::finish()
{
    m->finish();
    return std::exchange(m->out, {});
}

std::int64_t SequenceReader::offset() const
{
    return m->offset;
}

std::vector<DecodedSequence> decode(QByteArrayView bytes, std::shared_ptr<const PrinterTypeFacts> type)
{
    // Read in parts and gathered once into a list of the right size: a list that grows as it goes
    // moves every sequence again and takes fresh memory at each step.
    constexpr qsizetype PartBytes = 64 * 1024;
    SequenceReader reader(std::move(type));
    std::vector<std::vector<DecodedSequence>> parts;
    std::size_t count = 0;
    for (qsizetype at = 0; at < bytes.size(); at += PartBytes) {
        parts.push_back(reader.read(bytes.sliced(at, std::min(PartBytes, bytes.size() - at))));
        count += parts.back().size();
    }
    parts.push_back(reader.finish());
    count += parts.back().size();
    std::vector<DecodedSequence> sequences;
    sequences.reserve(count);
    for (std::vector<DecodedSequence> &part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(sequences));
    return sequences;
}

bool decodedWhole(const std::vector<DecodedSequence> &sequences)
{
    for (const DecodedSequence &sequence : sequences)
        if (!sequence.problems.empty())
            return false;
    return true;
}
