// The floor of the gateway's load and read-back, in a process of its own: a bare client
// connects to the emulator socket it is given, loads and verifies a full 64 KiB as the gateway
// does (the clear, every word written, every 32 bytes read back by a block), then reads it
// back in blocks, and prints the milliseconds of each as "load <ms>" and "read <ms>".
//
// Usage: gateway_floor <emulator socket>

#include "bare_client.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gateway_floor <emulator socket>\n");
        return 2;
    }
    try {
        bench::RawClient client(QString::fromLocal8Bit(argv[1]));
        const double loadMs = bench::bareLoadMs(client);
        const double readMs = bench::bareReadMs(client);
        std::printf("load %.3f\nread %.3f\n", loadMs, readMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gateway_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
