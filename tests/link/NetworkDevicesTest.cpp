/*
 * Checks how device strings are sorted and parsed for network and queue outputs, and how host
 * names are looked up. Tables of cases feed parseTcpAddress and parseQueueName, each case giving
 * the expected host and port or queue, or nullptr where nothing usable may come back. deviceKind
 * is checked on schemes alone. lookUpHost is run only on numbers and special-use names, and
 * numeric and portOf turn each returned socket address back into text and a port for comparison.
 */
#include "link/NetworkDevices.h"
#include "CaseName.h"
#include "link/NameLookup.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

namespace {

using testcases::PrintTo;

// One address case: port is compared only when host is set, so the zero in refused cases is never
// read.
struct AddressCase {
    const char *name;
    const char *device;
    const char *host; // nullptr: no usable address
    quint16 port;
};

// Per these cases a missing port gives 9100, ports run 1 to 65535, an IPv6 host needs brackets and
// keeps its zone, and anything past the port (path, user part, other scheme) refuses the whole
// string.
const AddressCase kAddressCases[] = {
    {"IPv4 address and port", "tcp://192.0.2.7:9101", "192.0.2.7", 9101},
    {"port left out is the raw print port", "tcp://192.0.2.7", "192.0.2.7", 9100},
    {"host name", "tcp://printer.example:515", "printer.example", 515},
    {"scheme in capitals", "TCP://printer", "printer", 9100},
    {"IPv6 in brackets with port", "tcp://[2001:db8::7]:9100", "2001:db8::7", 9100},
    {"IPv6 in brackets without port", "tcp://[::1]", "::1", 9100},
    {"IPv6 with zone", "tcp://[fe80::1%eth0]:9100", "fe80::1%eth0", 9100},
    {"highest port", "tcp://h:65535", "h", 65535},
    {"lowest port", "tcp://h:1", "h", 1},
    {"port zero", "tcp://h:0", nullptr, 0},
    {"port too high", "tcp://h:65536", nullptr, 0},
    {"port that overflows", "tcp://h:4294967297", nullptr, 0},
    {"port with a sign", "tcp://h:+91", nullptr, 0},
    {"empty port", "tcp://h:", nullptr, 0},
    {"word as port", "tcp://h:raw", nullptr, 0},
    {"no host", "tcp://:9100", nullptr, 0},
    {"nothing after the scheme", "tcp://", nullptr, 0},
    {"IPv6 without brackets", "tcp://2001:db8::7", nullptr, 0},
    {"brackets not closed", "tcp://[::1:9100", nullptr, 0},
    {"text after the brackets", "tcp://[::1]x", nullptr, 0},
    {"brackets round a name", "tcp://[printer]:9100", nullptr, 0},
    {"path after the port", "tcp://h:9100/queue", nullptr, 0},
    {"user part", "tcp://me@h:9100", nullptr, 0},
    {"blank in the host", "tcp://my printer", nullptr, 0},
    {"another scheme", "socket://h:9100", nullptr, 0},
    {"a device path", "/dev/ttyS0", nullptr, 0},
};

class TcpAddressParsing : public ::testing::TestWithParam<AddressCase> {};

TEST_P(TcpAddressParsing, TakesHostAndPortOrNothing)
{
    const AddressCase &c = GetParam();
    const auto address = parseTcpAddress(QLatin1String(c.device));
    if (!c.host) {
        // The message is built only when the expectation fails, which is when address holds a
        // value, so the dereference always has a host to read.
        EXPECT_FALSE(address) << address->host.toStdString();
        return;
    }
    // ASSERT stops the test here, so host and port are never read from an empty result.
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, QLatin1String(c.host));
    EXPECT_EQ(address->port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Devices, TcpAddressParsing, ::testing::ValuesIn(kAddressCases), ByCaseName());

struct QueueCase {
    const char *name;
    const char *device;
    const char *queue; // nullptr: no usable queue
};

// A queue name is refused when empty or when it holds a slash, blank, hash, quote, backslash or
// control character; a network device yields no queue at all.
const QueueCase kQueueCases[] = {
    {"plain name", "cups:labels", "labels"},
    {"scheme in capitals", "CUPS:Zebra_1-2", "Zebra_1-2"},
    {"empty", "cups:", nullptr},
    {"slash", "cups:a/b", nullptr},
    {"blank", "cups:a b", nullptr},
    {"hash", "cups:a#b", nullptr},
    {"quote", "cups:a'b", nullptr},
    {"backslash", "cups:a\\b", nullptr},
    {"control character", "cups:a\tb", nullptr},
    {"network printer", "tcp://h", nullptr},
};

class QueueNameParsing : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueNameParsing, TakesTheNameOrNothing)
{
    const QueueCase &c = GetParam();
    const auto queue = parseQueueName(QLatin1String(c.device));
    if (!c.queue) {
        EXPECT_FALSE(queue) << queue->toStdString();
        return;
    }
    ASSERT_TRUE(queue);
    EXPECT_EQ(*queue, QLatin1String(c.queue));
}

INSTANTIATE_TEST_SUITE_P(Devices, QueueNameParsing, ::testing::ValuesIn(kQueueCases), ByCaseName());

TEST(DeviceKinds, AreToldByTheSchemeAlone)
{
    EXPECT_EQ(deviceKind("tcp://nothing:valid:here"), DeviceKind::Network);
    EXPECT_EQ(deviceKind("Tcp://h"), DeviceKind::Network);
    EXPECT_EQ(deviceKind("cups:"), DeviceKind::Queue);
    EXPECT_EQ(deviceKind("CUPS:q"), DeviceKind::Queue);
    // Letters beyond ASCII compare as Qt folds them.
    EXPECT_EQ(deviceKind(QString::fromUtf8("cup\u017f:q")), DeviceKind::Queue);
    EXPECT_EQ(deviceKind(QString::fromUtf8("t\u00e7p://h")), DeviceKind::Node);
    // The scheme must be whole and at the very start: one slash short, a prefix, a scheme after a
    // folder, or the empty string all count as a node.
    EXPECT_EQ(deviceKind("tcp:/h"), DeviceKind::Node);
    EXPECT_EQ(deviceKind("tc"), DeviceKind::Node);
    EXPECT_EQ(deviceKind("/dev/ttyS0"), DeviceKind::Node);
    EXPECT_EQ(deviceKind("out/tcp://h"), DeviceKind::Node);
    EXPECT_EQ(deviceKind(""), DeviceKind::Node);
    // A queue counts as remote; a device path does not.
    EXPECT_TRUE(isRemoteDevice("cups:q"));
    EXPECT_FALSE(isRemoteDevice("/dev/lp0"));
}

// ---------------------------------------------------------------------------------------------
// Looking names up

QString numeric(const SocketAddress &address)
{
    // The buffer fits either family's text, and its zeroing leaves an empty string if inet_ntop
    // fails; any family but AF_INET is read as IPv6.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&address.address)->sin_addr, text,
                    sizeof text);
    else
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&address.address)->sin6_addr, text,
                    sizeof text);
    return QString::fromLatin1(text);
}

quint16 portOf(const SocketAddress &address)
{
    // The port field is picked by family and turned from network to host byte order.
    return ntohs(address.address.ss_family == AF_INET
                     ? reinterpret_cast<const sockaddr_in *>(&address.address)->sin_port
                     : reinterpret_cast<const sockaddr_in6 *>(&address.address)->sin6_port);
}

struct LookupCase {
    const char *name;
    const char *host;
    // Addresses are listed in the order the lookup must give them, IPv6 first for localhost.
    std::vector<const char *> addresses; // empty: not found
};

// None of these may reach a name server: numbers are taken as they are, and the special-use names
// "invalid" and "localhost" are answered without asking.
const LookupCase kLookupCases[] = {
    {"IPv4 address", "127.0.0.1", {"127.0.0.1"}},
    {"IPv6 address", "::1", {"::1"}},
    {"localhost", "localhost", {"::1", "127.0.0.1"}},
    {"name under localhost", "printer.LOCALHOST.", {"::1", "127.0.0.1"}},
    {"name under invalid", "printer.invalid", {}},
    {"invalid itself, with the root's dot", "INVALID.", {}},
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, AnswersWithoutANameServer)
{
    const LookupCase &c = GetParam();
    // Port 9100 goes in and must come back in every address; one second is the limit, and these
    // names must answer well within it.
    const LookupResult result = lookUpHost(QLatin1String(c.host), 9100, std::chrono::milliseconds(1000));
    EXPECT_FALSE(result.timedOut);
    QStringList found;
    for (const SocketAddress &address : result.addresses) {
        found << numeric(address);
        EXPECT_EQ(portOf(address), 9100);
    }
    QStringList expected;
    for (const char *address : c.addresses)
        expected << QLatin1String(address);
    // The system may answer a number more than once (one per protocol); each must be one expected.
    found.removeDuplicates();
    // removeDuplicates keeps each first occurrence, so the comparison still checks the order in
    // which distinct addresses arrived.
    EXPECT_EQ(found, expected);
    if (c.addresses.empty()) {
        // Only a name that resolves to nothing must report EAI_NONAME; found names leave the error
        // unchecked.
        EXPECT_EQ(result.error, EAI_NONAME);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, Lookup, ::testing::ValuesIn(kLookupCases), ByCaseName());

} // namespace
