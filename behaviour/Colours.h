#pragma once

// Colours that tell the marks apart from the base and from each other in light and dark
// palettes alike: every pair at least 3:1 in contrast.
#include "index/Compare.h"

#include <optional>

namespace artidx {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// WCAG's relative luminance and contrast ratio (1 to 21).
double Luminance(const Rgb& colour);
double Contrast(const Rgb& a, const Rgb& b);

struct MarkColours {
    Rgb existence;      // a slot present in one file only
    Rgb size;           // a slot whose size changed
    Rgb line;           // the report line of the selected slot
    Rgb content;        // a slot whose bytes differ in the data files
    Rgb outside;        // a slot whose bytes lie inside one data file only
    Rgb conflict;       // a slot a patch finds neither as it expects nor as it leaves it
    Rgb already;        // a slot as a patch leaves it already
    Rgb firstOnly;      // against a base: a slot only the first changed,
    Rgb secondOnly;     // only the second,
    Rgb bothAlike;      // or both alike; a conflict keeps its own mark
    Rgb existenceText;  // readable text on each of them
    Rgb sizeText;
    Rgb lineText;
    Rgb contentText;
    Rgb outsideText;
    Rgb conflictText;
    Rgb alreadyText;
    Rgb firstOnlyText;
    Rgb secondOnlyText;
    Rgb bothAlikeText;
    Rgb selection;  // the selected row, focused or not: the highlight given
    Rgb selectionText;

    // A row's mark and its text, by the kind of its difference.
    const Rgb& Back(DifferenceKind kind) const;
    const Rgb& Text(DifferenceKind kind) const;
};

inline constexpr double MarkContrast = 3.0;

// Marks for a view whose background is base and whose selection is highlight: each mark stands
// out from the base, the two kinds from each other, and the line highlight from the base and
// the selection. A selected row that differs keeps its mark as a stripe beside the selection.
// A conflict, which the user must settle, keeps apart from the base, the selection and the
// other marks but the size mark, which it is told from by hue. Against a base, the first's and
// the second's changes keep apart from each other as the two kinds do, and a conflict from both.
MarkColours MarkColoursFor(const Rgb& base, const Rgb& highlight);

}  // namespace artidx
