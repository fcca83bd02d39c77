/*
 * Each writer's bytes go to its own SequenceReader, made on its first take and dropped at its
 * finish, while every sequence either call yields passes through stored into the one shared store.
 * The caller gets those sequences in order, with whether the store changed. settings turns that
 * store into a settings file only when a type was given.
 */
#include "commands/PlayedPrinter.h"

PlayedPrinter::PlayedPrinter(std::shared_ptr<const PrinterTypeFacts> type) : m_type(std::move(type)) {}

PlayedPrinter::Taken PlayedPrinter::stored(std::vector<DecodedSequence> sequences)
{
    Taken taken{std::move(sequences), false};
    for (const DecodedSequence &sequence : taken.sequences)
        taken.changed = m_store.take(sequence) || taken.changed;
    return taken;
}

PlayedPrinter::Taken PlayedPrinter::take(int writer, QByteArrayView bytes)
{
    // try_emplace builds a reader only for a writer that has none yet, so an existing reader keeps
    // its unfinished sequence between calls.
    auto reader = m_readers.try_emplace(writer, m_type).first;
    return stored(reader->second.read(bytes));
}

PlayedPrinter::Taken PlayedPrinter::finish(int writer)
{
    const auto reader = m_readers.find(writer);
    // A writer never seen, or already finished, gives no sequences and no change.
    if (reader == m_readers.end())
        return {};
    std::vector<DecodedSequence> rest = reader->second.finish();
    // Erased after its finish, so a later take under the same number starts a fresh reader.
    m_readers.erase(reader);
    return stored(std::move(rest));
}

std::optional<SettingsFromBytes> PlayedPrinter::settings() const
{
    if (!m_type)
        return std::nullopt;
    return settingsFromStore(m_store, *m_type);
}
