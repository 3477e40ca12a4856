// make-art: writes art pairs to measure patches on. "pictures" are drawn as art is: 16-bit pixels
// on a transparent ground, shapes with gradients, outlines and a little noise; the working copy
// has touch-ups, recolours, new drawings, grown pictures and added ones, their bytes appended as
// art tools append them. "random" is bytes of no pattern, the one kind that does not compress.
// A third pair, "newer", is the installed pair with 20 other slots redrawn: a newer release.
// "shared" is a small input of large cost: one picture of 8 MiB that every slot of the working
// copy names.
// Usage: make-art pictures|random|shared FOLDER
#include "Art.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using artbench::ArtBase;
using artbench::Pair;
using artbench::Picture;
using artbench::Record;
using artbench::SlotCount;
// The size of a random slot.
constexpr std::size_t PieceBytes = std::size_t{30} << 10;

// Packs three channels of 0 to 31, clamping whatever the shading pushed out of range. The top bit
// is set on each result, so even black differs from the ground's 0. For example, 33, 4 and -1
// become 31, 4 and 0, giving 0xFC80.
std::uint16_t Colour(int r, int g, int b)
{
    const auto clamp = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
    return static_cast<std::uint16_t>(0x8000 | clamp(r) << 10 | clamp(g) << 5 | clamp(b));
}

// A shape on the transparent ground: an ellipse or a box, shaded from one colour to another, with
// a dark outline and a grain of noise.
void Draw(Picture& picture, std::mt19937& random, int left, int top, int width, int height)
{
    const int r = static_cast<int>(random() % 32);
    const int g = static_cast<int>(random() % 32);
    const int b = static_cast<int>(random() % 32);
    const int dr = static_cast<int>(random() % 17) - 8;
    const int dg = static_cast<int>(random() % 17) - 8;
    const bool ellipse = random() % 2 == 0;
    const double cx = left + width / 2.0;
    const double cy = top + height / 2.0;
    // Only the right and bottom edges are clipped, so left and top must not be negative.
    for (int y = top; y < top + height && y < picture.height; ++y) {
        for (int x = left; x < left + width && x < picture.width; ++x) {
            const double ux = (x - cx) / (width / 2.0);
            const double uy = (y - cy) / (height / 2.0);
            // Both axes are scaled to run from -1 to 1 across the shape, and a value above 1 lies
            // outside. At a corner the ellipse sums to 2 and is skipped, while the box takes the
            // larger square, 1, and is drawn.
            const double inside = ellipse ? ux * ux + uy * uy : std::max(ux * ux, uy * uy);
            if (inside > 1.0)
                continue;
            // The shade starts at 0 in the top left corner and moves towards dr + dg at the
            // opposite one. Halfway across a width of 100 with dr 8, the first part is 50 * 8 /
            // 100 = 4.
            const int shade =
                static_cast<int>((x - left) * dr / std::max(width, 1) + (y - top) * dg / std::max(height, 1));
            // Texture: most pixels a shade off their neighbours.
            const int grain = static_cast<int>(random() % 5) - 2;
            // The outline is the outer band, in the base colour at a quarter strength and without
            // grain. For a box it starts about 92% of the way from the centre to an edge, as 0.92
            // squared is about 0.85.
            picture.At(x, y) = inside > 0.85 ? Colour(r / 4, g / 4, b / 4)
                                             : Colour(r + shade + grain, g + shade, b - shade / 2 + grain);
        }
    }
}

Picture Drawing(std::mt19937& random)
{
    Picture picture;
    // Each side comes out between 24 and 203 pixels.
    picture.width = 24 + static_cast<int>(random() % 180);
    picture.height = 24 + static_cast<int>(random() % 180);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    const int shapes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < shapes; ++i) {
        const int w = 8 + static_cast<int>(random() % static_cast<unsigned>(picture.width));
        const int h = 8 + static_cast<int>(random() % static_cast<unsigned>(picture.height));
        // A shape can start far enough right or down to hang over the edge by about half its size,
        // and Draw cuts it off. The modulus stays positive even at the extreme: width 24 and w 31
        // leave 24 - 15 + 1 = 10.
        Draw(picture, random, static_cast<int>(random() % static_cast<unsigned>(picture.width - w / 2 + 1)),
             static_cast<int>(random() % static_cast<unsigned>(picture.height - h / 2 + 1)), w, h);
    }
    return picture;
}

std::string Noise(std::mt19937& random, std::size_t count)
{
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: make-art pictures|random|shared FOLDER\n");
        return 2;
    }
    const bool pictures = std::string(argv[1]) == "pictures";
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    std::mt19937 random(7);
    if (std::string(argv[1]) == "shared") {
        Pair installed;
        installed.Put(0, "a small picture", 0);
        Pair working;
        Picture big;
        big.width = 2048;
        big.height = 2048;
        big.pixels.assign(std::size_t{2048} * 2048, 0);
        Draw(big, random, 0, 0, 2048, 2048);
        working.Put(0, big.Bytes(), 0);
        for (Record& record : working.records)
            record = working.records[0];
        installed.Write(folder / "installed.mul", folder / "installed.dat");
        working.Write(folder / "working.mul", folder / "working.dat");
        std::printf("shared: one picture of %zu bytes named by all %d slots\n", working.data.size(), SlotCount);
        return 0;
    }

    Pair installed;
    const int used = pictures ? 6000 : 4000;
    std::vector<int> slots;
    for (int i = 0; i < used; ++i) {
        const int slot = ArtBase + i * 2;
        slots.push_back(slot);
        installed.Put(slot, pictures ? Drawing(random).Bytes() : Noise(random, PieceBytes),
                      static_cast<std::int32_t>(random() % 4));
    }
    std::shuffle(slots.begin(), slots.end(), random);
    auto next = slots.begin();
    const auto take = [&next](int count) {
        const auto from = next;
        next += count;
        return std::vector<int>(from, next);
    };

    Pair working = installed;
    if (pictures) {
        for (const int slot : take(25)) {  // touch-ups: a stroke across a small part
            Picture picture = Picture::Parse(installed.Bytes(slot));
            Draw(picture, random, static_cast<int>(random() % static_cast<unsigned>(picture.width)),
                 static_cast<int>(random() % static_cast<unsigned>(picture.height)),
                 6 + static_cast<int>(random() % 14), 6 + static_cast<int>(random() % 14));
            working.Put(slot, picture.Bytes(), installed.records[static_cast<std::size_t>(slot)].extra);
        }
        for (const int slot : take(10)) {  // recolours: every shaded pixel a little warmer
            Picture picture = Picture::Parse(installed.Bytes(slot));
            for (std::uint16_t& pixel : picture.pixels)
                if (pixel != 0)
                    pixel = Colour((pixel >> 10 & 0x1F) + 2, pixel >> 5 & 0x1F, (pixel & 0x1F) - 1);
            working.Put(slot, picture.Bytes(), installed.records[static_cast<std::size_t>(slot)].extra);
        }
        for (const int slot : take(15))  // new drawings
            working.Put(slot, Drawing(random).Bytes(), installed.records[static_cast<std::size_t>(slot)].extra);
        for (const int slot : take(10)) {  // grown: rows added below
            Picture picture = Picture::Parse(installed.Bytes(slot));
            const int more = 4 + static_cast<int>(random() % 20);
            picture.pixels.resize(
                static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height + more), 0);
            picture.height += more;
            Draw(picture, random, 0, picture.height - more - 4, picture.width, more + 4);
            working.Put(slot, picture.Bytes(), installed.records[static_cast<std::size_t>(slot)].extra);
        }
        for (int i = 0; i < 5; ++i)  // added in empty slots
            working.Put(ArtBase + used * 2 + 1 + i * 2, Drawing(random).Bytes(), 0);
    } else {
        for (const int slot : take(40))
            working.Put(slot, Noise(random, PieceBytes), installed.records[static_cast<std::size_t>(slot)].extra);
        for (const int slot : take(5))
            working.Put(slot, Noise(random, PieceBytes + random() % 4000 - 2000),
                        installed.records[static_cast<std::size_t>(slot)].extra);
    }
    Pair newer = installed;
    for (const int slot : take(20))
        newer.Put(slot, pictures ? Drawing(random).Bytes() : Noise(random, PieceBytes),
                  installed.records[static_cast<std::size_t>(slot)].extra);

    installed.Write(folder / "installed.mul", folder / "installed.dat");
    working.Write(folder / "working.mul", folder / "working.dat");
    newer.Write(folder / "newer.mul", folder / "newer.dat");
    std::printf("%s: installed data %zu bytes, working %zu, newer %zu\n", argv[1], installed.data.size(),
                working.data.size(), newer.data.size());
    return 0;
}
