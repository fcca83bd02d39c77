#pragma once
// An output file in place of a port: the bytes that would go to the printer, written to a file the
// user chose. The file is replaced only once everything is written (SafeReplace), so a failed write
// (a full disk, a folder that vanished) leaves what was there before.

#include "link/PortChannel.h"
#include "link/StepFailures.h"
#include "storage/SafeReplace.h"

#include <QByteArray>
#include <QString>
#include <optional>

class FileChannel : public PortChannel {
public:
    FileChannel() = default;
    FileChannel(const FileChannel &) = delete;
    FileChannel &operator=(const FileChannel &) = delete;

    // A failure names the file and says why, in the file layer's words.
    PortResult OpenPort(const QString &path) override;
    PortResult ConfigurePort() override;
    bool IsComPort() const override { return false; }
    PortResult SendString(const QByteArray &text) override;
    // Puts the written bytes in place of the file.
    PortResult ClosePort() override;
    bool isOpen() const override { return m_file && m_file->isOpen(); }
    void release() noexcept override { m_file.reset(); }

private:
    // Runs a step of the file layer; its error becomes the step's failure, and the file is dropped.
    template <typename Step>
    PortResult attempt(PortStep step, Step &&run);

    std::optional<SafeReplace> m_file;
    StepFailures m_failures{PortFailure::Channel::File}; // names the file as the user named it
};
