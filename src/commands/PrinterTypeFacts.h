#pragma once
// What a printer type's profile decides beside the bytes it is sent: its default settings, which
// settings it has at all, its highest speed and its print heads' width and type codes. The decoder
// names a print head and tells a byte the type could not have sent with it; the settings-file
// writer takes what the bytes do not carry from it.

#include "storage/ControlValues.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class ProfileFile;

struct PrinterTypeFacts {
    QString name; // also the section name of its settings
    // The profile's own settings as the windows hold them after a Reset of both windows: values,
    // the display rules' enabled states and the highest speed.
    ControlValues defaults;
    QStringList heads; // the print-head list's entries
    // The width "W" and type "h" codes the print-head string carries for head number n (0: no
    // head selected, as with an empty list), from 0 to the number of heads; nothing where the
    // profile holds no whole number.
    struct HeadCodes {
        std::int64_t width = 0;
        std::int64_t type = 0;
    };
    std::vector<std::optional<HeadCodes>> headCodes;

    // The head number a settings file must name to send this width and type again: the first
    // head whose name, selected again by its text, stands for these codes; 0 when the list is
    // empty and head 0 has them; nothing when no head has them.
    std::optional<int> headNumberFor(std::int64_t width, std::int64_t type) const;
    // The "v" value of the type's highest speed; nothing when it is no whole number.
    std::optional<std::int64_t> maxSpeedCode() const;
};

// The facts of a type from its profile. The caller gives what the rules read of it (a floor that
// sees them: rules::settingsValues(profile, name, profile) and rules::readHeadList(profile)); the
// heads' codes are read here as the print-head string's builder reads them.
PrinterTypeFacts printerTypeFacts(const QString &name, const ControlValues &defaults,
                                  const QStringList &heads, const ProfileFile &profile);
