// Arbitrary bytes as the help file (Veltool.hlp): either it is refused with a message that names the
// file, or every topic it gives has a title, is found again by each of its context numbers and
// strings (strings in any case), and every link leads to one of its topics; the contents topic is
// there.

#include "FuzzSupport.h"
#include "storage/HelpFile.h"

namespace {
QString g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_path = makeScratchFolder("help-fuzz-") + QStringLiteral("/Veltool.hlp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeInput(g_path, data, size);

    HelpFile help;
    try {
        help = HelpFile::load(g_path);
    } catch (const HelpFileError &error) {
        if (error.path() != g_path || !error.message().contains(g_path))
            fail("a refusal does not name the file", error.message());
        return 0;
    }
    const QList<HelpTopic> &topics = help.topics();
    const int contents = help.contentsTopic();
    if (contents < 0 || contents >= topics.size())
        fail("a help file without its contents topic was taken");
    for (qsizetype i = 0; i < topics.size(); ++i) {
        const HelpTopic &topic = topics.at(i);
        if (topic.title.isEmpty())
            fail("a topic without a title was taken");
        if (topic.numbers.isEmpty() && topic.names.isEmpty())
            fail("a topic without a name was taken");
        for (const int number : topic.numbers)
            if (number < 1 || help.topicByNumber(number) != i)
                fail("a topic is not found by its number", QString::number(number));
        for (const QString &name : topic.names)
            if (help.topicByName(name) != i || help.topicByName(name.toLower()) != i ||
                help.topicByName(name.toUpper()) != i)
                fail("a topic is not found by its name", name);
        for (const HelpBlock &block : topic.blocks)
            for (const HelpSpan &span : block.spans)
                if (span.target < -1 || span.target >= topics.size())
                    fail("a link leads nowhere", span.text);
    }
    return 0;
}
