// Taking slots across: the second pair with the first's slots, as a patch made and applied.
#include "Apply.h"

#include "Output.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "index/Record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace artidx {

Applied TakeAcross(const PatchSource& pairs, const std::vector<std::uint32_t>& slots,
                   const std::filesystem::path& outIndex, const std::filesystem::path& outData, bool replace)
{
    for (const std::filesystem::path* out : {&outIndex, &outData}) {
        for (const auto& [input, what] : {std::pair{&pairs.index1, "first index"},
                                          {&pairs.index2, "second index"},
                                          {&pairs.data1, "first data file"},
                                          {&pairs.data2, "second data file"}})
            RefuseToWriteOver(*out, *input, what);
    }
    // The change as a patch of its own, gone once applied.
    const std::filesystem::path patch = ScratchPath("artidx-taken", ".aip");
    CreateTakenPatch(pairs, slots, patch, "artidx-compare");
    struct Gone {
        const std::filesystem::path& file;
        ~Gone()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } gone{patch};
    const IndexFile in = OpenIndex(patch);
    Applied applied =
        ApplyPatch({in.get(), "the taken slots", patch, pairs.index2, pairs.data2, outIndex, outData, {}, {}},
                   {.write = true, .replace = replace, .patchWins = nullptr, .contents = {}});
    if (!applied.written)
        throw PatchError("The second files changed on disk since they were compared: compare them again, then take "
                         "the slots across again.");
    return applied;
}

}  // namespace artidx
