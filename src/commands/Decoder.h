#pragma once
// Reads bytes in the printer's parameter language back, as apply, print and the FILE output write
// them and in any order: parameter strings (main, general, print head), the framing restore and
// the restart command, the test label, the information page and the calibration command. Bytes
// may arrive in pieces that end anywhere; each sequence is given as soon as its last byte is in.
// Nothing is dropped: every byte belongs to a sequence, and each one that cannot be read is named
// as a problem with its offset.

#include "commands/Decoding.h"
#include "commands/PrinterTypeFacts.h"

#include <QByteArrayView>
#include <memory>

class SequenceReader {
public:
    // Without a printer type, the bytes alone are read; with one, its heads are named and what
    // depends on the type is read as the type sends it.
    explicit SequenceReader(std::shared_ptr<const PrinterTypeFacts> type = nullptr);
    ~SequenceReader();
    SequenceReader(SequenceReader &&) noexcept;
    SequenceReader &operator=(SequenceReader &&) noexcept;

    // Takes the next bytes and gives the sequences they complete, in order.
    std::vector<DecodedSequence> read(QByteArrayView bytes);
    // The bytes have ended: gives what is still open, cut off where it is not whole.
    std::vector<DecodedSequence> finish();
    // How many bytes have been taken; offsets count from the first.
    std::int64_t offset() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// Bounds that keep what one reader holds small whatever it is sent: an item, a test label's line
// and a sequence longer than any the program writes end there.
inline constexpr int MaxItemBytes = MaxShownBytes;
inline constexpr int MaxTextBytes = 8192;
inline constexpr int MaxSequenceEntries = 1024;

// All of the bytes at once.
std::vector<DecodedSequence> decode(QByteArrayView bytes,
                                    std::shared_ptr<const PrinterTypeFacts> type = nullptr);

// Whether every byte could be read: no sequence has a problem.
bool decodedWhole(const std::vector<DecodedSequence> &sequences);
