#include "link/PrinterIdentity.h"

#include "CaseName.h"
#include "EnvironmentGuard.h"
#include "FakeDeviceTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

struct IdentityCase {
    const char *name;
    const char *device;
    const char *identity; // "<cwd>" stands for the working directory
};

// A machine with two USB serial adapters that udev named, one without a name (no udev), and the
// links a user may have made to them.
class PrinterIdentities : public ::testing::TestWithParam<IdentityCase> {
protected:
    void SetUp() override
    {
        // Plain files stand for the nodes: an identity is a matter of names and links only.
        for (const char *node : {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/lp0"}) {
            // Creates the fake node's parent folders under the tree before the file itself.
            QDir().mkpath(QFileInfo(tree.onDisk(QLatin1String(node))).path());
            QFile file(tree.onDisk(QLatin1String(node)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A relative target resolves from the link's own folder: ../../ttyUSB0 from
        // /dev/serial/by-id leads to /dev/ttyUSB0.
        tree.link("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0", "../../ttyUSB0");
        // An adapter with two names (two interfaces of one device node): the first by name counts.
        tree.link("/dev/serial/by-id/usb-Vendor_B-if00", "../../ttyACM0");
        // Vendor_A is made after Vendor_B yet is the expected identity, so the choice follows the
        // names, not the order the links were made in.
        tree.link("/dev/serial/by-id/usb-Vendor_A-if02", "../../ttyACM0");
        tree.link("/dev/printer", "serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
        // label → alias → ttyUSB1 is a two-step chain with no stable name at its end. loop1 and
        // loop2 point at each other, so resolving must stop and give back the path as asked.
        tree.link("/dev/label", "alias");
        tree.link("/dev/alias", "ttyUSB1");
        tree.link("/dev/loop1", "loop2");
        tree.link("/dev/loop2", "loop1");
    }

    FakeDeviceTree tree;
};

TEST_P(PrinterIdentities, NameOnePrinterOneWay)
{
    // The working directory is filled in here, because the relative file case depends on where the
    // test runs.
    const QString expected =
        QString::fromUtf8(GetParam().identity).replace(QLatin1String("<cwd>"), QDir::currentPath());
    EXPECT_EQ(printerIdentity(QString::fromUtf8(GetParam().device)), expected);
}

// A missing node, a link loop and an unparsable address come back as given. IPv6 hosts are
// expected in compressed lowercase form, "2001:DB8:0:0::7" becoming "2001:db8::7".
INSTANTIATE_TEST_SUITE_P(
    PrinterIdentity, PrinterIdentities,
    ::testing::Values(
        IdentityCase{"a node with a stable name", "/dev/ttyUSB0",
                     "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"},
        IdentityCase{"the stable name itself", "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0",
                     "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"},
        IdentityCase{"a node with two stable names", "/dev/ttyACM0", "/dev/serial/by-id/usb-Vendor_A-if02"},
        IdentityCase{"a node without a stable name", "/dev/ttyUSB1", "/dev/ttyUSB1"},
        IdentityCase{"a parallel port", "/dev/lp0", "/dev/lp0"},
        IdentityCase{"a link to a stable name", "/dev/printer",
                     "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"},
        IdentityCase{"a chain of links", "/dev/label", "/dev/ttyUSB1"},
        IdentityCase{"a path with dots", "/dev/../dev/./ttyUSB1", "/dev/ttyUSB1"},
        IdentityCase{"a device that is not there", "/dev/ttyUSB9", "/dev/ttyUSB9"},
        IdentityCase{"links in a loop", "/dev/loop1", "/dev/loop1"},
        IdentityCase{"a network printer without its port", "tcp://192.0.2.7", "tcp://192.0.2.7:9100"},
        IdentityCase{"a host name in capitals", "TCP://Printer3.Example.ORG:9100",
                     "tcp://printer3.example.org:9100"},
        IdentityCase{"another port", "tcp://printer3:515", "tcp://printer3:515"},
        IdentityCase{"an IPv6 address", "tcp://[2001:DB8:0:0::7]", "tcp://[2001:db8::7]:9100"},
        IdentityCase{"an IPv6 address with a port", "tcp://[::1]:9101", "tcp://[::1]:9101"},
        IdentityCase{"an address that does not parse", "tcp://printer:port", "tcp://printer:port"},
        IdentityCase{"an absolute file", "file:/srv/out/../line3.prn", "file:/srv/line3.prn"},
        IdentityCase{"a relative file", "file:out/./line3.prn", "file:<cwd>/out/line3.prn"}),
    ByCaseName());

struct QueueCase {
    const char *name;
    const char *server;     // CUPS_SERVER; nullptr for none
    const char *userConf;   // the user's client.conf; nullptr for none
    const char *systemConf; // the system's client.conf; nullptr for none
    const char *identity;
};

// HOME and CUPS_SERVERROOT are pointed at these folders, so only the client.conf files written by
// the row are read.
class QueueIdentities : public ::testing::TestWithParam<QueueCase> {
protected:
    QTemporaryDir home;
    QTemporaryDir serverRoot;
};

// Does nothing for a null text, which is how a row leaves a file out. Otherwise it creates the
// folders and writes the text, and throws on failure so a broken setup cannot pass as an expected
// result.
void writeConf(const QString &path, const char *text)
{
    if (!text)
        return;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        throw std::runtime_error("cannot write the client configuration");
}

TEST_P(QueueIdentities, NameThePrintSystemTheClientReaches)
{
    const QueueCase &c = GetParam();
    writeConf(home.path() + QStringLiteral("/.cups/client.conf"), c.userConf);
    writeConf(serverRoot.path() + QStringLiteral("/client.conf"), c.systemConf);
    const EnvironmentGuard homeVariable("HOME", QFile::encodeName(home.path()));
    const EnvironmentGuard rootVariable("CUPS_SERVERROOT", QFile::encodeName(serverRoot.path()));
    // A row without a server passes an empty QByteArray.
    const EnvironmentGuard serverVariable("CUPS_SERVER", c.server ? QByteArray(c.server) : QByteArray());
    EXPECT_EQ(printerIdentity(QStringLiteral("cups:Zebra_Line3")), QString::fromUtf8(c.identity));
}

// CUPS_SERVER wins over any client.conf, and the user's file wins over the system's. The
// ServerName key is matched regardless of case, and hosts are lowercased. Port 631 is left out of
// the name while 8631 stays, a /version= suffix is cut, and a socket path names localhost.
INSTANTIATE_TEST_SUITE_P(
    PrinterIdentity, QueueIdentities,
    ::testing::Values(QueueCase{"this computer", nullptr, nullptr, nullptr, "cups:localhost/Zebra_Line3"},
                      QueueCase{"a server named by the environment", "PrintSrv.Example:631",
                                "ServerName other\n", nullptr, "cups:printsrv.example/Zebra_Line3"},
                      QueueCase{"a server on another port", "printsrv:8631", nullptr, nullptr,
                                "cups:printsrv:8631/Zebra_Line3"},
                      QueueCase{"a protocol version asked for", "printsrv/version=1.1", nullptr, nullptr,
                                "cups:printsrv/Zebra_Line3"},
                      QueueCase{"the local socket", "/run/cups/cups.sock", nullptr, nullptr,
                                "cups:localhost/Zebra_Line3"},
                      QueueCase{"the user's configuration", nullptr, "# mine\nservername Office.Example\n",
                                "ServerName other\n", "cups:office.example/Zebra_Line3"},
                      QueueCase{"the system's configuration", nullptr, nullptr,
                                "Encryption Never\nServerName [::1]:631\n", "cups:[::1]/Zebra_Line3"}),
    ByCaseName());

// An empty queue and a queue name with a blank form no name, so the input comes back unchanged.
TEST(PrinterIdentity, OfAQueueThatCannotBeNamedIsTheAddressAsGiven)
{
    EXPECT_EQ(printerIdentity(QStringLiteral("cups:")), QStringLiteral("cups:"));
    EXPECT_EQ(printerIdentity(QStringLiteral("cups:two words")), QStringLiteral("cups:two words"));
}

} // namespace
