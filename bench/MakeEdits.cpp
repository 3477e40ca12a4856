// make-edits: an installed pair of art drawn otherwise than make-art draws it (isometric tiles
// with textures, outlined sprites, walk cycles of frames), and for each edit a modder makes a
// working copy of it with that edit alone, then one with all of them. Changed bytes are appended
// as art tools append them; the old ones stay where they were, unnamed.
// Usage: make-edits FOLDER
#include "Art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using artbench::ArtBase;
using artbench::Pair;
using artbench::Picture;
using artbench::SlotCount;

int Clamp(int v) { return v < 0 ? 0 : v > 31 ? 31 : v; }
std::uint16_t Colour(int r, int g, int b)
{
    return static_cast<std::uint16_t>(0x8000 | Clamp(r) << 10 | Clamp(g) << 5 | Clamp(b));
}
int Red(std::uint16_t p) { return p >> 10 & 0x1F; }
int Green(std::uint16_t p) { return p >> 5 & 0x1F; }
int Blue(std::uint16_t p) { return p & 0x1F; }

// A 44-pixel diamond of ground: a base colour with a texture of speckles and streaks.
Picture Tile(std::mt19937& random)
{
    Picture tile(44, 44);
    const int r = static_cast<int>(random() % 24);
    const int g = static_cast<int>(random() % 24);
    const int b = static_cast<int>(random() % 24);
    const int streak = 2 + static_cast<int>(random() % 6);
    for (int y = 0; y < 44; ++y) {
        const int half = y < 22 ? y + 1 : 44 - y;
        for (int x = 22 - half; x < 22 + half; ++x) {
            const int grain = static_cast<int>(random() % 7) - 3;
            const int band = ((x + y) / streak) % 2;
            tile.At(x, y) = Colour(r + grain + band, g + grain, b + grain / 2 - band);
        }
    }
    return tile;
}

// A figure of a few blobs, shaded and outlined in a darker tone, on the transparent ground.
Picture Sprite(std::mt19937& random, int width, int height)
{
    Picture sprite(width, height);
    const int blobs = 2 + static_cast<int>(random() % 4);
    for (int i = 0; i < blobs; ++i) {
        const int r = static_cast<int>(random() % 32);
        const int g = static_cast<int>(random() % 32);
        const int b = static_cast<int>(random() % 32);
        const int w = 6 + static_cast<int>(random() % static_cast<unsigned>(width / 2));
        const int h = 6 + static_cast<int>(random() % static_cast<unsigned>(height / 2));
        const int left = static_cast<int>(random() % static_cast<unsigned>(width - w + 1));
        const int top = static_cast<int>(random() % static_cast<unsigned>(height - h + 1));
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                const double ux = (x - left - w / 2.0) / (w / 2.0);
                const double uy = (y - top - h / 2.0) / (h / 2.0);
                if (ux * ux + uy * uy <= 1.0)
                    sprite.At(x, y) = Colour(r - (y - top) * 6 / h, g - (y - top) * 4 / h, b + (x - left) * 4 / w);
            }
    }
    // The outline: each ground pixel beside the figure.
    Picture outlined = sprite;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (sprite.At(x, y) != 0)
                continue;
            for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && sprite.At(nx, ny) != 0) {
                    const std::uint16_t inner = sprite.At(nx, ny);
                    outlined.At(x, y) = Colour(Red(inner) / 3, Green(inner) / 3, Blue(inner) / 3);
                    break;
                }
            }
        }
    return outlined;
}

// The next frame of a walk: a band of rows moved a pixel aside, as a limb moves.
Picture NextFrame(Picture frame, std::mt19937& random)
{
    const int top = static_cast<int>(random() % static_cast<unsigned>(frame.height / 2)) + frame.height / 2;
    const int rows = 3 + static_cast<int>(random() % 6);
    const int way = random() % 2 == 0 ? 1 : -1;
    for (int y = top; y < std::min(frame.height, top + rows); ++y) {
        const auto start = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        std::vector<std::uint16_t> row(start, start + frame.width);
        for (int x = 0; x < frame.width; ++x) {
            const int from = x - way;
            frame.At(x, y) = from >= 0 && from < frame.width ? row[static_cast<std::size_t>(from)] : 0;
        }
    }
    return frame;
}

void Write(const Pair& pair, const std::filesystem::path& folder, const std::string& name)
{
    pair.Write(folder / (name + ".mul"), folder / (name + ".dat"));
}

// One edit: what it does to a working copy, given the installed pair and slots of its own.
struct Edit {
    const char* name;
    std::function<void(const Pair& installed, Pair& working, std::mt19937& random)> make;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make-edits FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::mt19937 random(2027);

    Pair installed;
    std::vector<int> tiles;
    for (int slot = 0; slot < 12000; ++slot) {
        installed.Put(slot, Tile(random).Bytes(), 0);
        tiles.push_back(slot);
    }
    std::vector<int> sprites;
    int slot = ArtBase;
    // Sprites, and walks of eight frames each after every twentieth.
    std::vector<int> walkEnds;
    while (slot < ArtBase + 9000) {
        const int width = 24 + static_cast<int>(random() % 90);
        const int height = 32 + static_cast<int>(random() % 100);
        Picture sprite = Sprite(random, width, height);
        installed.Put(slot, sprite.Bytes(), static_cast<std::int32_t>(random() % 4));
        sprites.push_back(slot++);
        if (sprites.size() % 20 == 0) {
            for (int frame = 0; frame < 8; ++frame) {
                sprite = NextFrame(sprite, random);
                installed.Put(slot++, sprite.Bytes(), 0);
            }
            walkEnds.push_back(slot - 1);
            slot += 16;  // room for more frames
        }
    }

    std::vector<int> pictures = tiles;
    pictures.insert(pictures.end(), sprites.begin(), sprites.end());
    std::shuffle(pictures.begin(), pictures.end(), random);
    auto next = pictures.begin();
    const auto take = [&next](int count) {
        std::vector<int> taken(next, next + count);
        next += count;
        return taken;
    };
    // Each edit takes slots of its own, so that all of them together are each of them.
    const std::vector<Edit> edits = {
        {"touch-ups",
         [taken = take(20)](const Pair& from, Pair& to, std::mt19937& r) {
             for (const int s : taken) {
                 Picture p = Picture::Parse(from.Bytes(s));
                 const int x0 = static_cast<int>(r() % static_cast<unsigned>(p.width));
                 const int y0 = static_cast<int>(r() % static_cast<unsigned>(p.height));
                 const std::uint16_t ink = Colour(static_cast<int>(r() % 32), static_cast<int>(r() % 32), 8);
                 for (int y = y0; y < std::min(p.height, y0 + 5); ++y)
                     for (int x = x0; x < std::min(p.width, x0 + 7); ++x)
                         if (p.At(x, y) != 0)
                             p.At(x, y) = ink;
                 to.Put(s, p.Bytes(), from.Extra(s));
             }
         }},
        {"palette-shifts",
         [taken = take(15)](const Pair& from, Pair& to, std::mt19937&) {
             for (const int s : taken) {
                 Picture p = Picture::Parse(from.Bytes(s));
                 for (std::uint16_t& px : p.pixels)
                     if (px != 0)
                         px = Colour(Green(px), Blue(px), Red(px));
                 to.Put(s, p.Bytes(), from.Extra(s));
             }
         }},
        {"mirrored",
         [taken = take(10)](const Pair& from, Pair& to, std::mt19937&) {
             for (const int s : taken) {
                 Picture p = Picture::Parse(from.Bytes(s));
                 for (int y = 0; y < p.height; ++y)
                     std::reverse(p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width,
                                  p.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * p.width);
                 to.Put(s, p.Bytes(), from.Extra(s));
             }
         }},
        {"shifted-3px",
         [taken = take(10)](const Pair& from, Pair& to, std::mt19937&) {
             for (const int s : taken) {
                 const Picture old = Picture::Parse(from.Bytes(s));
                 Picture p(old.width, old.height);
                 for (int y = 0; y < p.height; ++y)
                     for (int x = 3; x < p.width; ++x)
                         p.At(x, y) = old.pixels[static_cast<std::size_t>(y * old.width + x - 3)];
                 to.Put(s, p.Bytes(), from.Extra(s));
             }
         }},
        {"recoloured-copies",
         [taken = take(10)](const Pair& from, Pair& to, std::mt19937&) {
             int free = ArtBase + 0x3000;
             for (const int s : taken) {
                 Picture p = Picture::Parse(from.Bytes(s));
                 for (std::uint16_t& px : p.pixels)
                     if (px != 0)
                         px = Colour(Red(px) + 4, Green(px) - 2, Blue(px) + 1);
                 to.Put(free++, p.Bytes(), 0);
             }
         }},
        {"swapped-pairs",
         [taken = take(10)](const Pair& from, Pair& to, std::mt19937&) {
             for (std::size_t i = 0; i + 1 < taken.size(); i += 2) {
                 to.Put(taken[i], from.Bytes(taken[i + 1]), from.Extra(taken[i]));
                 to.Put(taken[i + 1], from.Bytes(taken[i]), from.Extra(taken[i + 1]));
             }
         }},
        {"resized",
         [taken = take(10)](const Pair& from, Pair& to, std::mt19937&) {
             for (const int s : taken) {
                 const Picture old = Picture::Parse(from.Bytes(s));
                 Picture p(old.width + 6, old.height + 4);
                 for (int y = 0; y < old.height; ++y)
                     for (int x = 0; x < old.width; ++x)
                         p.At(x + 3, y + 4) =
                             old.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(old.width)
                                        + static_cast<std::size_t>(x)];
                 to.Put(s, p.Bytes(), from.Extra(s));
             }
         }},
        {"removed",
         [taken = take(5)](const Pair&, Pair& to, std::mt19937&) {
             for (const int s : taken)
                 to.records[static_cast<std::size_t>(s)] = {-1, -1, 0};
         }},
        {"new-frames",
         [end = walkEnds[walkEnds.size() / 2]](const Pair& from, Pair& to, std::mt19937& r) {
             Picture frame = Picture::Parse(from.Bytes(end));
             for (int s = end + 1; s <= end + 8; ++s) {
                 frame = NextFrame(frame, r);
                 to.Put(s, frame.Bytes(), 0);
             }
         }},
    };

    Write(installed, folder, "installed");
    Pair all = installed;
    std::printf("installed: %zu bytes of data\n", installed.data.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Pair working = installed;
        std::mt19937 own(static_cast<unsigned>(i));
        edits[i].make(installed, working, own);
        Write(working, folder, edits[i].name);
        std::mt19937 again(static_cast<unsigned>(i));
        edits[i].make(installed, all, again);
    }
    Write(all, folder, "all");
    // The installed pair repacked: the same slots, their bytes moved together in another order.
    Pair repacked;
    for (int s = SlotCount - 1; s >= 0; --s)
        if (installed.records[static_cast<std::size_t>(s)].size >= 0)
            repacked.Put(s, installed.Bytes(s), installed.Extra(s));
    Write(repacked, folder, "repacked");
    return 0;
}
