#pragma once
// The printer type that bytes read back are taken to be for: the one named, else the one in use,
// else the first listed. The type names the print heads, tells bytes it could not have sent, and
// fills in what the bytes do not carry when they become a settings file.

#include "commands/PrinterTypeFacts.h"

#include <QString>
#include <memory>

class ProfileFile;

namespace cli {

struct BytesType {
    std::shared_ptr<const PrinterTypeFacts> facts; // none when no printer type is installed
    // How the type was chosen, for the user to see when it was not named: "the type in use",
    // "the first type listed"; empty when it was named.
    QString assumed;
};

// Throws CliError for a named type that does not exist. Without a name and without any profile,
// gives no type: the bytes alone can still be read.
BytesType bytesType(const QString &named, const ProfileFile &state);

// "decoding as printer type "X", the type in use (--type names another)"; empty when named.
QString assumedTypeNote(const BytesType &type);

} // namespace cli
