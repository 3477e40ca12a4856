#include "Colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace artidx {

namespace {

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Mix(const Rgb& from, const Rgb& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

// The hue toned from white (step -1) through itself (0) to black (+1).
Rgb Toned(const Rgb& hue, double step)
{
    return step < 0 ? Mix(hue, {255, 255, 255}, -step) : Mix(hue, {0, 0, 0}, step);
}

// The tone of the hue nearest the base's own lightness that keeps MarkContrast against every
// colour given, if any; on a light base the lightest such tone, on a dark base the darkest.
std::optional<Rgb> ToneIf(const Rgb& hue, bool lightBase, std::initializer_list<Rgb> against)
{
    constexpr int Steps = 200;
    for (int i = 0; i <= Steps; ++i) {
        const double step = lightBase ? -1.0 + 2.0 * i / Steps : 1.0 - 2.0 * i / Steps;
        const Rgb colour = Toned(hue, step);
        if (std::all_of(against.begin(), against.end(),
                        [&colour](const Rgb& other) { return Contrast(colour, other) >= MarkContrast + 0.05; }))
            return colour;
    }
    return std::nullopt;
}

Rgb Tone(const Rgb& hue, bool lightBase, std::initializer_list<Rgb> against)
{
    return ToneIf(hue, lightBase, against).value_or(Toned(hue, lightBase ? 1.0 : -1.0));
}

Rgb TextOn(const Rgb& background)
{
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    return Contrast(background, black) >= Contrast(background, white) ? black : white;
}

}  // namespace

double Luminance(const Rgb& colour)
{
    return 0.2126 * Channel(colour.red) + 0.7152 * Channel(colour.green) + 0.0722 * Channel(colour.blue);
}

double Contrast(const Rgb& a, const Rgb& b)
{
    const double la = Luminance(a) + 0.05;
    const double lb = Luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

MarkColours MarkColoursFor(const Rgb& base, const Rgb& highlight)
{
    const bool light = Luminance(base) > 0.18;
    MarkColours colours;
    colours.existence = Tone({220, 60, 40}, light, {base});
    colours.size = Tone({40, 110, 230}, light, {base, colours.existence});
    // The line highlight lies beside the selection in the report, so it keeps apart from both.
    colours.line = Tone({235, 175, 30}, light, {base});
    if (Contrast(colours.line, highlight) < MarkContrast)
        colours.line = Tone({235, 175, 30}, light, {base, highlight});
    // The data files' kinds keep apart from the base; they are told from the others by hue.
    colours.content = Tone({40, 170, 80}, light, {base});
    colours.outside = Tone({160, 70, 210}, light, {base});
    // Against a base, the first's and the second's changes keep apart as the two kinds do.
    colours.firstOnly = Tone({40, 110, 230}, light, {base});
    colours.secondOnly = Tone({235, 140, 20}, light, {base, colours.firstOnly});
    // Where no tone keeps apart from every other mark, the base's changes', the line highlight's,
    // then the data files' are let go before the base's and the selection's.
    const Rgb conflictHue{255, 0, 140};
    colours.conflict =
        ToneIf(conflictHue, light,
               {base, highlight, colours.existence, colours.content, colours.outside, colours.line, colours.firstOnly,
                colours.secondOnly})
            .value_or(ToneIf(conflictHue, light,
                             {base, highlight, colours.existence, colours.content, colours.outside, colours.line})
                          .value_or(ToneIf(conflictHue, light, {base, highlight, colours.existence})
                                        .value_or(Tone(conflictHue, light, {base, highlight}))));
    colours.already = Tone({128, 128, 128}, light, {base});
    colours.bothAlike = colours.already;
    colours.firstOnlyText = TextOn(colours.firstOnly);
    colours.secondOnlyText = TextOn(colours.secondOnly);
    colours.bothAlikeText = TextOn(colours.bothAlike);
    colours.conflictText = TextOn(colours.conflict);
    colours.alreadyText = TextOn(colours.already);
    colours.contentText = TextOn(colours.content);
    colours.outsideText = TextOn(colours.outside);
    colours.existenceText = TextOn(colours.existence);
    colours.sizeText = TextOn(colours.size);
    colours.lineText = TextOn(colours.line);
    colours.selection = highlight;
    colours.selectionText = TextOn(highlight);
    return colours;
}

const Rgb& MarkColours::Back(DifferenceKind kind) const
{
    const std::array<const Rgb*, DifferenceKinds> marks = {&existence, &size,      &content,    &outside,  &conflict,
                                                           &already,   &firstOnly, &secondOnly, &bothAlike};
    return *marks.at(static_cast<std::size_t>(kind));
}

const Rgb& MarkColours::Text(DifferenceKind kind) const
{
    const std::array<const Rgb*, DifferenceKinds> texts = {&existenceText, &sizeText,       &contentText,
                                                           &outsideText,   &conflictText,   &alreadyText,
                                                           &firstOnlyText, &secondOnlyText, &bothAlikeText};
    return *texts.at(static_cast<std::size_t>(kind));
}

}  // namespace artidx
