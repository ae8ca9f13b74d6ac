#pragma once

// Version of one catalogue data set: a digest of its file's bytes, so that the service and the
// shipped-database builder agree on it without sharing any state.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

// FNV-1a 64, written as 16 lower-case hex digits.
inline std::string catalogueVersion(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
        hash >>= 4;
    }
    return text;
}

// Whole file as bytes; nullopt when it cannot be opened or read.
inline std::optional<std::string> readCatalogueFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

inline std::optional<std::string> catalogueFileVersion(const std::filesystem::path& path) {
    auto bytes = readCatalogueFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return catalogueVersion(*bytes);
}

} // namespace zorvane
