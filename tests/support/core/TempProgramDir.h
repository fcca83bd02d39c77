#pragma once
// A temporary program directory that ProgramDir points at for the life of the object.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();

    QString path(const QString &name) const; // full path of a file inside it
    QString dir() const;                     // with a trailing "/"
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
