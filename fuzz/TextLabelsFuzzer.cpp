// Arbitrary bytes as the interface text file (VLTText.ini): the captions as text and as the bytes
// the printer gets (TextCatalogue::labelBytes), and the two encodings the file may come in. A
// caption's bytes must be the very bytes the file holds for it, and read as text must give its
// caption; Windows-1252 must give back every byte it was decoded from.

#include "FuzzSupport.h"
#include "ReferenceProfile.h"
#include "storage/ProgramDir.h"
#include "storage/TextCatalogue.h"
#include "storage/TextEncoding.h"

namespace {

QString g_folder;
const QString kLabels = QStringLiteral("Labels");
const QByteArray kDefault("\x01<default>");

// A value cut to its length limit may end in half of a pair of surrogates, which has no bytes.
QString whole(QString text)
{
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

void checkEncodings(const QByteArray &bytes)
{
    if (encodeCp1252(decodeCp1252(bytes)) != bytes)
        fail("Windows-1252 did not give back the bytes it was decoded from");
    bool legacy = false;
    const QString text = decodeFileText(bytes, &legacy);
    if (legacy ? text != decodeCp1252(bytes) : text.toUtf8() != bytes)
        fail("a file's text is neither its UTF-8 nor its Windows-1252");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_folder = makeScratchFolder("texts-fuzz-");
    setProgramDirOverride(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkEncodings(bytes);
    if (bytes.size() > ProfileFile::MaxFileSize)
        return 0;
    writeInput(TextCatalogue::path(), data, size);

    const TextCatalogue texts;
    const ReferenceProfile reference(bytes);
    QStringList keys = reference.keys(kLabels);
    keys << QStringLiteral("No such caption");
    for (const QString &key : keys) {
        const QByteArray caption = texts.labelBytes(key, kDefault);
        const QString text = texts.label(key, QString::fromLatin1(kDefault));
        const std::optional<QString> expected = reference.value(kLabels, key);
        if (!expected) {
            if (caption != kDefault || text != QString::fromLatin1(kDefault))
                fail("a caption the file lacks is not its default", key);
            continue;
        }
        if (text != *expected)
            fail("a caption's text is not what the file holds", key);
        if (!bytes.contains(caption))
            fail("a caption's bytes are not the file's own", key);
        const QString back = reference.legacyEncoding() ? decodeCp1252(caption) : QString::fromUtf8(caption);
        if (back != whole(text))
            fail("a caption's bytes do not read as its text", key);
    }
    return 0;
}
