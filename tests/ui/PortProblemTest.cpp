/*
 * Checks how a port failure reaches the user. The communication problem window shows its check
 * list, then a line holding one blank, then the failure and its advice. tellOnTerminal writes the
 * same failure lines to stderr, each after "veltool: ". The first test makes a real failure by
 * opening an unreadable device file through TCommPort, and the others build their results by hand.
 * shownLines queues the dialog's answer before showing the window, because the window is modal.
 */
#include "ui/PortProblem.h"
#include "FakeDeviceTree.h"
#include "ModalScript.h"
#include "OrdinaryUser.h"
#include "StderrCapture.h"
#include "TempProgramDir.h"
#include "link/CommPort.h"
#include "link/PortFailure.h"
#include "ui/CommProb.h"

#include <QFile>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PortProblem : public ::testing::Test {
protected:
    // The window's check list and, below it after a line holding one blank, what it was shown with.
    static QStringList shownLines(ModalScript &script, TfrmCommProb &window, const PortFailure &failure)
    {
        QStringList lines;
        // The answer has to be queued before the call below, which shows the window modally; it
        // copies the text and accepts.
        script.then([&](QDialog &dialog) {
            lines = static_cast<TfrmCommProb &>(dialog).mmoProblem->toPlainText().split('\n');
            dialog.accept();
        });
        showCommunicationProblem(window, failure);
        return lines;
    }

    TempProgramDir dir;
    FakeDeviceTree tree;
};

TEST_F(PortProblem, FailedSendToADeviceWithoutPermissionShowsTheGroupToJoin)
{
    const QByteArray device = QFile::encodeName(tree.onDisk(tree.device("/dev/ttyS0")));
    // Mode 0000 on the device file makes the open fail with EACCES,
    ASSERT_EQ(::chmod(device.constData(), 0000), 0);
    // while its folders are set to 0755 so that the path itself can be reached.
    for (const QString &folder : {dir.dir(), tree.root(), tree.root() + "/dev"})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    StderrCapture stderrText;
    PortResult sent;
    {
        OrdinaryUser user;
        TCommPort port(PortDeviceMap::load());
        sent = port.OpenPort("COM1");
        sent.also(port.ClosePort());
    }
    ASSERT_FALSE(sent);

    TfrmCommProb window;
    ModalScript script;
    const QStringList lines = shownLines(script, window, sent.failure());
    EXPECT_EQ(script.shown(), QStringList{"frmCommProb"});
    // Eleven check-list lines, the blank-holding line, the failure line and the advice line.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.mid(0, 11), TfrmCommProb::checkList(CommProbTexts().problems)) << "the check list stays";
    EXPECT_EQ(lines[11], " ");
    EXPECT_EQ(lines[12], "COM1 (/dev/ttyS0) could not be opened: Permission denied [EACCES].");
    EXPECT_TRUE(lines[13].contains("the group \"dialout\"")) << lines[13].toStdString();
    EXPECT_TRUE(lines[13].contains("log out and in again")) << lines[13].toStdString();
    // Nothing reaches stderr until tellOnTerminal is called.
    EXPECT_TRUE(stderrText.text().isEmpty()) << "the link tells no one itself";
    tellOnTerminal(sent, "COM1", "/dev/ttyS0");
    EXPECT_EQ(stderrText.text(), "veltool: " + lines[12].toLocal8Bit() + "\nveltool: " + lines[13].toLocal8Bit() + '\n')
        << "a terminal reads the same from the windows";
}

TEST_F(PortProblem, TheTerminalHearsAQueuesJobNumberAndNothingOfAFilesFailure)
{
    StderrCapture stderrText;
    tellOnTerminal(PortResult::queuedAs(12), "LABELS", "cups:line3");
    EXPECT_EQ(stderrText.text(), "veltool: LABELS (cups:line3) took the bytes as job 12.\n");
    PortFailure file;
    file.channel = PortFailure::Channel::File;
    file.text = "Unable to write to /tmp/out.PRN";
    // Neither a File-channel failure nor a default PortResult adds output, so stderr still holds
    // only the job line.
    tellOnTerminal(PortResult(file), "FILE", "");
    tellOnTerminal(PortResult(), "COM1", "/dev/ttyS0");
    EXPECT_EQ(stderrText.text(), "veltool: LABELS (cups:line3) took the bytes as job 12.\n")
        << "an output file has its error box, and a plain success says nothing";
}

TEST_F(PortProblem, WithoutAPortFailureTheWindowShowsTheCheckListAlone)
{
    TfrmCommProb window;
    window.setFailureReason("an earlier reason");
    ModalScript script;
    // The earlier reason does not appear: an empty PortFailure leaves the check list alone, and
    // the window comes back to its client size.
    const QStringList lines = shownLines(script, window, PortFailure{});
    EXPECT_EQ(lines, TfrmCommProb::checkList(CommProbTexts().problems));
    EXPECT_EQ(window.size(), QSize(TfrmCommProb::ClientWidth, TfrmCommProb::ClientHeight));
}

} // namespace
