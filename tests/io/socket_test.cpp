/*
 * Exercises socket addresses, the socket stream and the TCP client, using a loopback server where
 * a peer is needed. The server is given its replies in advance, one for each connection, and those
 * built by Raw are sent without waiting for a request, so a test only connects and reads. Expected
 * failures are caught with NuTestCatch and then compared by code and message.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "io/socket.h"
#include "tests/io/loopback_server.h"
#include "tests/io/network_test_util.h"

namespace {

using Reply = NuLoopbackServer::Reply;

// A raw peer: no request is read, the bytes go out on connecting.
Reply Raw(const std::string& bytes, bool hold = false) {
    Reply reply;
    reply.bytes = bytes;
    reply.readRequest = false;
    reply.hold = hold;
    return reply;
}

uint32_t AddressOf(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

}  // namespace

TEST(SocketTest, AddressTextIsDottedDecimalFirstByteFirst) {
    NuNetEntity entity;
    EXPECT_FALSE(entity.IsValid());
    // 200 and 255 would come out negative if the bytes were taken as signed, and the 0 must still
    // be printed.
    entity.SetResolved(AddressOf(10, 0, 200, 255), NuString("host"));
    EXPECT_TRUE(entity.IsValid());
    EXPECT_EQ(NuToStdString(entity.AddressToText()), "10.0.200.255");
    EXPECT_EQ(NuToStdString(entity.GetName()), "host");
}

TEST(SocketTest, StreamWithoutSocketRefusesReadAndWrite) {
    NuSocketStream stream;
    uint8_t buffer[4] = {};
    const NuTestFailure read = NuTestCatch([&] { stream.Read(buffer, 4); });
    EXPECT_EQ(read.code, kNuErrorNetwork);
    EXPECT_EQ(read.message, "The network socket stream has not been initialized.");
    const NuTestFailure write = NuTestCatch([&] { stream.Write(buffer, 4); });
    EXPECT_EQ(write.code, kNuErrorNetwork);
    EXPECT_EQ(write.message, "Could not write to socket stream.");
    // A timeout of 0 is refused and the previous value stays, here the default.
    EXPECT_EQ(NuTestCatch([&] { stream.SetTimeout(0); }).code, kNuErrorInvalidArgument);
    EXPECT_EQ(stream.GetTimeout(), NuSocketStream::kDefaultTimeout);
}

TEST(SocketTest, ReadsBlocksUntilTheCloseThenReportsTheEnd) {
    NuLoopbackServer server({Raw(std::string(100, 'x'))});
    NuTCPClient client;
    client.SetTimeout(10000);
    client.Connect(server.GetPort(), NuString("127.0.0.1"));
    EXPECT_EQ(NuToStdString(client.GetRemote().AddressToText()), "127.0.0.1");
    EXPECT_EQ(client.GetRemote().GetPort(), server.GetPort());
    EXPECT_TRUE(client.IsValid());  // the local host

    std::vector<uint8_t> buffer(4096);
    // Asking for nothing gives 0, which keeps it distinct from the -1 that marks the end.
    EXPECT_EQ(client.Read(buffer.data(), 0), 0);
    // Fewer bytes than asked for is no error: the 100 that were sent come back as a short count,
    // and the close is reported by the next call.
    EXPECT_EQ(client.Read(buffer.data(), 4096), 100);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[99], 'x');
    EXPECT_EQ(client.Read(buffer.data(), 4096), -1);
}

TEST(SocketTest, SecondSocketClosesTheFirstAndPortZeroKeepsThePort) {
    // The server only accepts the second connection once the first is closed.
    NuLoopbackServer server({Raw("A", true), Raw("B")});
    NuTCPClient client;
    client.SetTimeout(10000);
    client.Connect(server.GetPort(), NuString("127.0.0.1"));
    char byte = 0;
    ASSERT_EQ(client.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'A');

    // Making a new socket closes the one in use, which is what lets the server go on to its second
    // reply.
    client.CreateTCPSocket();
    // Port 0 stands for the port of the earlier Connect, and the address is reused as well, since
    // none is passed.
    client.ConnectToServer(0);
    ASSERT_EQ(client.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'B');
    EXPECT_EQ(server.GetClosedCount(), 1);
}

TEST(SocketTest, RefusedConnectionNamesAddressPortAndCode) {
    uint16_t port = 0;
    ASSERT_TRUE(NuTestSocket::Start());
    // Listen puts the port it got into the variable. Closing the listener right away leaves a port
    // number on which a connection should be refused.
    const NuTestSocket::Handle listener = NuTestSocket::Listen(port);
    ASSERT_NE(listener, NuTestSocket::kInvalid);
    NuTestSocket::Close(listener);  // nothing listens there now

    NuTCPClient client;
    client.SetTimeout(10000);
    const NuTestFailure failure = NuTestCatch([&] { client.Connect(port, NuString("127.0.0.1")); });
    NuTestSocket::Stop();
    EXPECT_EQ(failure.code, kNuErrorNetwork);
    EXPECT_EQ(failure.message,
              "Could not connect to a TCP server (host 127.0.0.1, port " + NuTestPortText(port) + ", code -1).");
}

TEST(SocketTest, WritingToAPeerThatHasGoneFails) {
    // The empty reply makes the server accept, send nothing and close.
    NuLoopbackServer server({Raw("")});
    NuTCPClient client;
    client.SetTimeout(10000);
    client.Connect(server.GetPort(), NuString("127.0.0.1"));
    char byte = 0;
    ASSERT_EQ(client.Read(&byte, 1), -1);  // the server has closed

    // The first writes may still be buffered; once the peer's reset is back,
    // sending fails.
    std::vector<uint8_t> block(65536, 1);
    // The loop is bounded at 1000 blocks of 65536 bytes, about 65 MB, so the test ends even if no
    // write fails; normally the exception leaves it much earlier.
    const NuTestFailure failure = NuTestCatch([&] {
        for (int i = 0; i < 1000; ++i)
            client.Write(block.data(), static_cast<int32_t>(block.size()));
    });
    EXPECT_EQ(failure.code, kNuErrorNetwork);
    // Timing decides at which point the broken connection is noticed, so either message is
    // accepted.
    EXPECT_TRUE(failure.message == "All data were not sent before target disconnected." ||
                failure.message == "Not all data have been sent.")
        << failure.message;
}

TEST(SocketTest, SocketsStartOnFirstUseAndStartAgainAfterShutdown) {
    // Earlier tests in the same process may have started the sockets, so the test first brings
    // them to a known state.
    NuNetShutdown();
    EXPECT_FALSE(NuNetIsStarted());
    {
        NuTCPClient idle;  // constructing starts nothing
        EXPECT_FALSE(NuNetIsStarted());
    }
    NuLoopbackServer server({Raw("z")});
    NuTCPClient client;
    client.SetTimeout(10000);
    client.Connect(server.GetPort(), NuString("127.0.0.1"));
    EXPECT_TRUE(NuNetIsStarted());
    char byte = 0;
    ASSERT_EQ(client.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'z');
}
