// Inbound throughput of the client's receive path (socket, framing, receive
// queue, per-frame drain, dispatch to an empty handler) for 50-byte frames over
// loopback, beside bare asio reads of the same byte stream: one read per field
// as the client does, and large reads without framing. Prints the ratios last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/net/Asio.h"
#include "net/BrindleNet.h"
#include "net/CmdNotify.h"
#include "net/PackageQueue.h"
#include "protocol/protoPB.pb.h"

namespace {

constexpr std::size_t kFrameSize = 50;  // on the wire, length field included
constexpr std::size_t kFrames = 200000;

// One frame is a 4-byte length, low byte first, then the command byte, a zero byte and 44 filler
// bytes, which makes 50.
std::vector<std::uint8_t> MakeStream() {
    std::vector<std::uint8_t> stream;
    stream.reserve(kFrameSize * kFrames);
    // The length counts only what follows it: 50 - 4 = 46, written as the bytes 46, 0, 0, 0.
    const auto n = static_cast<std::uint32_t>(kFrameSize - 4);
    for (std::size_t i = 0; i < kFrames; ++i) {
        for (int shift = 0; shift < 32; shift += 8) stream.push_back(static_cast<std::uint8_t>(n >> shift));
        stream.push_back(static_cast<std::uint8_t>(protoPB::ReqOperate));
        stream.push_back(0);
        // The filler is the low byte of the frame's index, so it starts over at 0 with frame 256.
        stream.insert(stream.end(), kFrameSize - 6, static_cast<std::uint8_t>(i));
    }
    return stream;
}

// Built on the first call and only read afterwards. That call comes from a Sender's thread, which
// is fine because a function's static is initialised under a lock.
const std::vector<std::uint8_t>& Stream() {
    static const std::vector<std::uint8_t> stream = MakeStream();
    return stream;
}

// Accepts one connection on loopback and writes the whole stream to it.
class Sender {
  public:
    // Port 0 lets the system pick a free port, which Port() reads back. The acceptor already
    // listens when the constructor returns, so a client may connect before the thread reaches
    // accept.
    Sender() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] {
            asio::ip::tcp::socket socket(io_);
            acceptor_.accept(socket);
            asio::write(socket, asio::buffer(Stream()));
            // Ends the stream after the last byte but keeps the receiving side open for the wait
            // below.
            asio::error_code ignored;
            socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            std::array<std::uint8_t, 16> sink{};
            socket.read_some(asio::buffer(sink), ignored);  // until the reader closes
        });
    }
    // Blocks until the thread ends, which takes a peer that has connected and then closed. The
    // reader must therefore go first: in BareAsioRead the socket is declared after the Sender, so
    // it is destroyed before it.
    ~Sender() { thread_.join(); }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

  private:
    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

// Filled by Report and read by main once the runs are over. A rate still at 0 means that its
// benchmark did not run.
struct Rates {
    double client = 0;
    double clientSpin = 0;
    double bareFramed = 0;
    double bareBulk = 0;
} rates;

// Takes the mean seconds of one iteration: 0.5 s for 200,000 frames gives 400,000 frames/s. The
// library may call a benchmark several times while it settles the iteration count, and the last
// call's rate is the one that stays.
void Report(benchmark::State& state, double seconds, double& rate) {
    rate = static_cast<double>(kFrames) / seconds;
    state.counters["frames/s"] = rate;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrames * kFrameSize));
}

// Arg 0: the main thread drains again as soon as it can (the worst case for the
// queue's lock). Arg N > 0: it drains once every N microseconds, as a frame loop does.
void BM_ClientInbound(benchmark::State& state) {
    const auto frameGap = std::chrono::microseconds(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        Sender sender;
        PackageQueue queue;
        CmdNotify notify;
        // A plain counter will do, since the handler runs inside DoCallBack on this same thread.
        std::size_t handled = 0;
        notify.RegisterCallBack(protoPB::ReqOperate, [&](const Package& pkg) {
            benchmark::DoNotOptimize(pkg.GetData().data());
            ++handled;
        });
        // The span covers building the client and connecting, as the bare reads also time their
        // connect, but not the set-up of sender, queue and handler.
        const auto start = std::chrono::steady_clock::now();
        BrindleNet net(queue);
        net.Connect("127.0.0.1", sender.Port());
        // Ends on the count of handled frames, not on the end of the stream. Each pass empties the
        // queue before it sleeps or yields.
        while (handled < kFrames) {
            while (auto pkg = queue.TryDequeue()) notify.DoCallBack(*pkg);
            if (frameGap.count() > 0) {
                std::this_thread::sleep_for(frameGap);
            } else {
                std::this_thread::yield();
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Comes after the time is taken, so closing the connection is not part of the rate.
        net.DisConnect();
    }
    Report(state, seconds / static_cast<double>(state.iterations()),
           frameGap.count() > 0 ? rates.client : rates.clientSpin);
}

// Framed is settled at compile time, so neither loop pays for a test of the mode.
template <bool Framed>
void BareAsioRead(benchmark::State& state, double& rate) {
    double seconds = 0;
    for (auto _ : state) {
        Sender sender;
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        std::vector<std::uint8_t> buffer(64 * 1024);
        const auto start = std::chrono::steady_clock::now();
        socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), sender.Port()));
        socket.set_option(asio::ip::tcp::no_delay(true));
        std::size_t frames = 0;
        if constexpr (Framed) {
            while (frames < kFrames) {
                asio::read(socket, asio::buffer(buffer.data(), 4));
                // Reads the two low bytes of the length, enough for 46. The result is at most
                // 65,535, so it fits the buffer of 65,536 bytes.
                const std::size_t n = buffer[0] | (buffer[1] << 8);
                asio::read(socket, asio::buffer(buffer.data(), n));
                benchmark::DoNotOptimize(buffer.data());
                ++frames;
            }
        } else {
            // A read returns whatever has arrived and may end inside a frame, so this loop counts
            // bytes, up to 200,000 * 50 = 10,000,000.
            std::size_t bytes = 0;
            while (bytes < kFrames * kFrameSize) bytes += socket.read_some(asio::buffer(buffer));
            frames = bytes / kFrameSize;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(frames);
    }
    Report(state, seconds / static_cast<double>(state.iterations()), rate);
}

void BM_BareAsioFramedRead(benchmark::State& state) {
    BareAsioRead<true>(state, rates.bareFramed);
}
void BM_BareAsioBulkRead(benchmark::State& state) {
    BareAsioRead<false>(state, rates.bareBulk);
}

// Wall time is what counts here, as much of the work and waiting lies outside this thread's CPU
// time. Arg 1000 is in microseconds: the "1 ms frames" that main prints.
BENCHMARK(BM_ClientInbound)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BareAsioFramedRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BareAsioBulkRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A command-line filter can leave a benchmark out; its rate is then 0 and would spoil the
    // ratios or be divided by.
    if (rates.client > 0 && rates.clientSpin > 0 && rates.bareFramed > 0 && rates.bareBulk > 0) {
        // 1.00 means as fast as the bare read, 0.50 half as fast.
        std::printf("client (1 ms frames) / bare framed read: %.2f\n", rates.client / rates.bareFramed);
        std::printf("client (spinning)    / bare framed read: %.2f\n", rates.clientSpin / rates.bareFramed);
        std::printf("client (1 ms frames) / bare bulk read:   %.2f\n", rates.client / rates.bareBulk);
    }
    return 0;
}
