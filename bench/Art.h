#pragma once
// What the bench's generators draw: pictures of 16-bit pixels, and an art index with its data
// file built slot by slot, each new slot's bytes at the data's end, as art tools append them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace artbench {

constexpr int SlotCount = 32767;
constexpr int ArtBase = 0x4000;

struct Record {
    std::int32_t position = -1;
    std::int32_t size = -1;
    std::int32_t extra = 0;
};

struct Pair {
    std::vector<Record> records = std::vector<Record>(SlotCount);
    std::string data;

    void Put(int slot, const std::string& bytes, std::int32_t extra)
    {
        records[static_cast<std::size_t>(slot)] = {static_cast<std::int32_t>(data.size()),
                                                   static_cast<std::int32_t>(bytes.size()), extra};
        data += bytes;
    }
    std::string Bytes(int slot) const
    {
        const Record& r = records[static_cast<std::size_t>(slot)];
        return data.substr(static_cast<std::size_t>(r.position), static_cast<std::size_t>(r.size));
    }
    std::int32_t Extra(int slot) const { return records[static_cast<std::size_t>(slot)].extra; }
    void Write(const std::filesystem::path& index, const std::filesystem::path& file) const
    {
        std::string bytes;
        for (const Record& r : records)
            for (const std::int32_t field : {r.position, r.size, r.extra})
                for (int i = 0; i < 4; ++i)
                    bytes += static_cast<char>(static_cast<std::uint32_t>(field) >> (8 * i));
        std::ofstream(index, std::ios::binary) << bytes;
        std::ofstream(file, std::ios::binary) << data;
    }
};

// Width, height, then 16-bit pixels row by row; 0 is the transparent ground.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;

    Picture() = default;
    Picture(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)
    {
    }
    std::uint16_t& At(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    std::string Bytes() const
    {
        std::string bytes;
        for (const int field : {width, height}) {
            bytes += static_cast<char>(field & 0xFF);
            bytes += static_cast<char>(field >> 8);
        }
        for (const std::uint16_t pixel : pixels) {
            bytes += static_cast<char>(pixel & 0xFF);
            bytes += static_cast<char>(pixel >> 8);
        }
        return bytes;
    }
    static Picture Parse(const std::string& bytes)
    {
        const auto byte = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        Picture picture(byte(0) | byte(1) << 8, byte(2) | byte(3) << 8);
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<std::uint16_t>(byte(4 + 2 * i) | byte(5 + 2 * i) << 8);
        return picture;
    }
};

}  // namespace artbench
