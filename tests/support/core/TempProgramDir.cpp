/*
 * Points the program directory override at a fresh temporary directory for the object's life and
 * clears it with an empty string on destruction. The helpers resolve file names inside that
 * directory.
 */
#include "TempProgramDir.h"

#include "storage/ProgramDir.h"

#include <QFile>
#include <stdexcept>

TempProgramDir::TempProgramDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary directory");
    setProgramDirOverride(m_dir.path());
}

TempProgramDir::~TempProgramDir()
{
    setProgramDirOverride(QString());
}

QString TempProgramDir::dir() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempProgramDir::path(const QString &name) const
{
    return dir() + name;
}

void TempProgramDir::write(const QString &name, const QByteArray &content) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error("cannot write test file");
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray TempProgramDir::read(const QString &name) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempProgramDir::exists(const QString &name) const
{
    return QFile::exists(path(name));
}
