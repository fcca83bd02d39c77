#pragma once
// An output file in place of a port: the bytes that would go to the printer, written to a file the
// user chose. The file is replaced only once everything is written, so a failed write (a full disk,
// a folder that vanished) leaves what was there before.

#include "link/PortChannel.h"

#include <QByteArray>
#include <QString>

class FileChannel : public PortChannel {
public:
    FileChannel() = default;
    FileChannel(const FileChannel &) = delete;
    FileChannel &operator=(const FileChannel &) = delete;
    ~FileChannel() override;

    // Unlike a port, a file that cannot be created or written ends the action with its reason:
    // these throw FileWriteError naming the file instead of returning false.
    bool OpenPort(const QString &path) override;
    bool ConfigurePort() override;
    bool IsComPort() const override { return false; }
    bool SendString(const QByteArray &text) override;
    // Puts the written bytes in place of the file.
    bool ClosePort() override;
    bool isOpen() const override { return m_fd >= 0; }
    void release() noexcept override { discard(); }

private:
    void discard() noexcept;
    [[noreturn]] void fail(int error);

    QString m_path;   // as the user named it
    QString m_target; // the file written: where a link points
    QByteArray m_temporary;
    int m_fd = -1;
};
