#pragma once
// A printer played on a port: it reads each writer's bytes as they arrive, gives every sequence
// as soon as it ends, and keeps what such a printer stores. Writers (connections, or the openers
// of a terminal one after another) each have their own reader, so the pieces of one never mix with
// another's; they share one store, as a real printer has one memory.

#include "commands/DecodedSettings.h"
#include "commands/Decoder.h"
#include "commands/PrinterStore.h"

#include <QByteArrayView>
#include <map>
#include <memory>
#include <optional>

class PlayedPrinter {
public:
    explicit PlayedPrinter(std::shared_ptr<const PrinterTypeFacts> type = nullptr);

    struct Taken {
        std::vector<DecodedSequence> sequences; // those the bytes ended, in order
        bool changed = false;                   // the store took a value it did not hold
    };

    // Bytes from one writer, as they arrived.
    Taken take(int writer, QByteArrayView bytes);
    // The writer has gone: what it left open ends, cut off where it was not whole.
    Taken finish(int writer);

    const PrinterStore &store() const { return m_store; }
    // What the store holds as a settings file of the printer type; nothing without a type.
    std::optional<SettingsFromBytes> settings() const;
    // Writers whose bytes are being read.
    std::size_t writers() const { return m_readers.size(); }

private:
    Taken stored(std::vector<DecodedSequence> sequences);

    std::shared_ptr<const PrinterTypeFacts> m_type;
    std::map<int, SequenceReader> m_readers;
    PrinterStore m_store;
};
