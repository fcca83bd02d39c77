/*
 * Builds the message shown when one of the program's files could not be loaded, from the
 * ProfileFile's load problem and the role the file plays. Each part is a text-file label with a
 * built-in default. namedFile gives the subject with its path, the load problem gives the sentence
 * around that subject, and whatHappensNext adds what the program does without the file.
 */
#include "storage/FileProblems.h"

#include "storage/ProfileFile.h"
#include "storage/TextCatalogue.h"

namespace {

// The subject of the sentence: the file for what it is, with its path.
QString namedFile(const QString &path, FileRole role, const TextCatalogue &texts)
{
    // Each subject label carries %1 for the path, which arg fills in, so a translated label may
    // put the path wherever its language needs it.
    switch (role) {
    case FileRole::SettingsFile:
        return texts.label(QStringLiteral("FileSettings"), QStringLiteral("The settings file %1")).arg(path);
    case FileRole::StateFile:
        return texts.label(QStringLiteral("FileState"), QStringLiteral("The current-state file %1")).arg(path);
    case FileRole::TextFile:
        return texts.label(QStringLiteral("FileTexts"), QStringLiteral("The text file %1")).arg(path);
    case FileRole::PrinterTypeProfile:
        return texts.label(QStringLiteral("FileProfile"), QStringLiteral("The printer type profile %1"))
            .arg(path);
    }
    // Reached only for a role value outside the enum. The bare path then stands as the subject.
    return path;
}

// Each role has its own follow-up sentence, so the same load problem is explained differently for
// a settings file than for a profile.
QString whatHappensNext(FileRole role, const TextCatalogue &texts)
{
    switch (role) {
    case FileRole::SettingsFile:
        return texts.label(QStringLiteral("FileNextSettings"),
                           QStringLiteral("Nothing was opened; the settings shown are as they were."));
    case FileRole::StateFile:
        return texts.label(QStringLiteral("FileNextState"),
                           QStringLiteral("The program goes on without it: the printer type, the list of "
                                          "ports and the devices behind the ports are the standard ones, "
                                          "and the file is left as it is."));
    case FileRole::TextFile:
        return texts.label(QStringLiteral("FileNextTexts"),
                           QStringLiteral("The windows and messages show their built-in texts."));
    case FileRole::PrinterTypeProfile:
        return texts.label(QStringLiteral("FileNextProfile"),
                           QStringLiteral("Its printer type is listed as \"None\" and has the built-in "
                                          "defaults in place of its settings."));
    }
    return QString();
}

} // namespace

QString fileProblemText(const ProfileFile &file, FileRole role, const TextCatalogue &texts)
{
    const QString subject = namedFile(file.path(), role, texts);
    QString problem;
    switch (file.loadProblem()) {
    case ProfileFile::LoadProblem::None:
        // A file with no load problem yields an empty string, and the two helper texts are never
        // built for it.
        return QString();
    case ProfileFile::LoadProblem::TooLarge:
        // %1 is the subject sentence part, %2 the size the load found and %3 the fixed limit
        // ProfileFile::MaxFileSize, both written as plain decimal numbers.
        problem = texts.label(QStringLiteral("FileTooLarge"),
                              QStringLiteral("%1 is too large to be read: %2 bytes, more than the %3 allowed."))
                      .arg(subject, QString::number(file.loadedSize()),
                           QString::number(ProfileFile::MaxFileSize));
        break;
    case ProfileFile::LoadProblem::NotAFile:
        problem = texts.label(QStringLiteral("FileNotAFile"),
                              QStringLiteral("%1 is not a file: a folder or a device has its name."))
                      .arg(subject);
        break;
    case ProfileFile::LoadProblem::Unreadable:
        // loadProblemReason gives the words for the read failure, which the label puts in brackets
        // after the subject.
        problem = texts.label(QStringLiteral("FileUnreadable"), QStringLiteral("%1 could not be read (%2)."))
                      .arg(subject, file.loadProblemReason());
        break;
    }
    // The problem and the follow-up are joined by one space. For example, a settings file that
    // could not be read ends with "Nothing was opened; the settings shown are as they were."
    return problem + QLatin1Char(' ') + whatHappensNext(role, texts);
}
