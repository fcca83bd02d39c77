#pragma once
// What a printer keeps of the sequences it is sent: the last value each setting was given, as the
// settings model writes it, and the print head's codes.

#include "commands/Decoding.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class PrinterStore {
public:
    // Takes what a sequence sets. A printer acts on a parameter string only at its closing item,
    // so a sequence that did not reach its end changes nothing. Returns whether anything changed.
    bool take(const DecodedSequence &sequence);

    // The text the bytes last gave the setting (a box's or button's "1"/"0"); nothing when no
    // sequence carried it.
    const std::optional<QString> &value(Setting setting) const { return m_values[std::size_t(setting)]; }
    // The print head's width and type codes, as last sent.
    std::optional<std::int64_t> headWidth() const { return m_headWidth; }
    std::optional<std::int64_t> headType() const { return m_headType; }

private:
    void set(Setting setting, const QString &text);
    std::array<std::optional<QString>, SettingCount> m_values;
    std::optional<std::int64_t> m_headWidth;
    std::optional<std::int64_t> m_headType;
};
